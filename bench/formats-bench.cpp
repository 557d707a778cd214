// folvane-bench --formats [BOOK]: how fast the FictionBook and Kindle books are read into text,
// beside calibre's own converter on the same books.
//
// Makes the text of BOOK (War and Peace unless given) into an EPUB book with pandoc, one
// document a chapter as the EPUB figures do, that into FB2, AZW3 and MOBI books with calibre's
// ebook-convert, and packs the FB2 into an FB2.ZIP, once a run. Then, for each
// book, converts it to text the way the open command does (the converter the extension
// table names, writing the text file), Runs times, and prints one line a figure:
//   <format>_file_bytes       the book file
//   <format>_text_bytes       the UTF-8 text the reader makes of it
//   <format>_mb_per_s         megabytes (10^6 bytes) of that text made per second (median)
//   <format>_calibre_s        calibre's ebook-convert of the same book to .txt (one run)
//   <format>_calibre_over_ours  how many times longer calibre takes
// Without ebook-convert it says so and measures nothing.
#include "BenchFigures.h"
#include "formats/BookFormats.h"
#include "open/PathRoutines.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <string>
#include <vector>
#include <zip.h>

namespace {
constexpr int FormatRuns = 5;

bool runConverter(const QString& program, const QString& from, const QString& to,
                  double* took = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    p.start(program, {from, to});
    const bool ok = p.waitForFinished(1800000) && p.exitStatus() == QProcess::NormalExit &&
                    p.exitCode() == 0 && QFileInfo(to).size() > 0;
    if (took) *took = seconds(timer);
    return ok;
}

// The FictionBook packed alone into a ZIP archive, deflated.
bool packFictionBook(const QString& fb2, const QString& zipPath) {
    QFile file(fb2);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip) return false;
    zip_source_t* source =
        zip_source_buffer(zip, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
    if (!source || zip_file_add(zip, "book.fb2", source, ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(source);
        zip_discard(zip);
        return false;
    }
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        return false;
    }
    return true;
}
} // namespace

QString makeBenchEpub(const QString& text, const QTemporaryDir& dir, QString& why);

void formatsBench(const QString& bookPath, const QString& bookText) {
    const QString calibre = QStandardPaths::findExecutable(QStringLiteral("ebook-convert"));
    if (calibre.isEmpty()) {
        std::printf("formats: skipped (calibre's ebook-convert is missing: it makes the books)\n");
        return;
    }
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::printf("formats: skipped (no temporary folder)\n");
        return;
    }
    std::printf("book: %s\n", qPrintable(bookPath));
    QString why;
    const QString epub = makeBenchEpub(bookText, dir, why);
    if (epub.isEmpty()) {
        std::printf("formats: skipped (%s)\n", qPrintable(why));
        return;
    }
    struct Book {
        const char* name;
        QString file;
    };
    const std::vector<Book> books{{"fb2", dir.filePath(QStringLiteral("book.fb2"))},
                                  {"fb2zip", dir.filePath(QStringLiteral("book.fb2.zip"))},
                                  {"azw3", dir.filePath(QStringLiteral("book.azw3"))},
                                  {"mobi", dir.filePath(QStringLiteral("book.mobi"))}};
    for (const Book& b : books) {
        const bool made = std::string(b.name) == "fb2zip" ? packFictionBook(books[0].file, b.file)
                                                          : runConverter(calibre, epub, b.file);
        if (!made) {
            std::printf("%s: skipped (the book could not be made)\n", b.name);
            continue;
        }
        const BookFormat* format = BookFormatForExtension(GetFileExtension(b.file));
        if (!format || !format->converter) {
            std::printf("%s: skipped (no converter for it)\n", b.name);
            continue;
        }
        std::vector<double> times;
        qint64 textBytes = 0;
        for (int run = 0; run < FormatRuns; ++run) {
            QElapsedTimer timer;
            timer.start();
            QFile file(b.file);
            const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            const ConvertedBook result = format->converter->convert(bytes);
            textBytes = result.text.toUtf8().size();
            times.push_back(seconds(timer));
            if (!result.ok()) {
                std::printf("%s: failed (%s)\n", b.name, qPrintable(result.failure));
                times.clear();
                break;
            }
        }
        if (times.empty()) continue;
        const double ours = median(times);
        double theirs = 0;
        const bool calibreRead =
            runConverter(calibre, b.file, dir.filePath(QStringLiteral("calibre.txt")), &theirs);
        const std::string n = b.name;
        std::printf("%s_file_bytes: %lld\n", b.name,
                    static_cast<long long>(QFileInfo(b.file).size()));
        std::printf("%s_text_bytes: %lld\n", b.name, static_cast<long long>(textBytes));
        print((n + "_read_s").c_str(), ours);
        print((n + "_mb_per_s").c_str(), textBytes / 1e6 / ours);
        if (!calibreRead) {
            std::printf("%s_calibre_s: failed\n", b.name);
            continue;
        }
        print((n + "_calibre_s").c_str(), theirs);
        print((n + "_calibre_over_ours").c_str(), theirs / ours);
    }
}
