// Fuzz target of the contents file a converted book keeps beside its text (NAME.txt.contents).
// The first byte sets the length of the text; the rest is the file after its two first lines,
// which are made to belong to the text unless the first byte is odd (then the rest is the
// whole file). Any file gives contents or none without a crash; the contents given have
// clean titles, places within the text and no more entries than the text allows, and written
// back they read back the same.
#include "formats/BookContents.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

bool unshown(QChar c) {
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7f && u <= 0x9f) || (u >= 0x202a && u <= 0x202e) ||
           (u >= 0x2066 && u <= 0x2069);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // In memory where there is such a place.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/fuzz_contents-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/fuzz_contents-XXXXXX"));
    const QString textPath = dir.path() + QStringLiteral("/book.txt");
    const QString text =
        QStringLiteral("Chapter one\r\nIt was a dark night.\r\n").repeated(1 + data[0] * 4);
    QByteArray file(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    if (data[0] % 2 == 0) {
        const QByteArray sha1 =
            QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex();
        file.prepend("Folvane contents 1\ntext " + QByteArray::number(text.size()) + ' ' + sha1 +
                     '\n');
    }
    {
        QFile f(contentsFileOf(textPath));
        check(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        check(f.write(file) == file.size());
    }
    const std::optional<std::vector<BookContentsEntry>> read = readContentsFile(textPath, text);
    if (!read) return 0;
    check(!read->empty() && qint64(read->size()) <= 16 + text.size() / 20);
    for (const BookContentsEntry& e : *read) {
        check(e.level >= 1 && e.level <= 64 && e.offset >= 0 && e.offset <= text.size());
        check(!e.title.isEmpty() && e.title == cleanContentsTitle(e.title));
        for (const QChar c : e.title)
            check(!unshown(c));
    }
    check(writeContentsFile(textPath, text, *read).isEmpty());
    const std::optional<std::vector<BookContentsEntry>> back = readContentsFile(textPath, text);
    check(back && back->size() == read->size());
    for (std::size_t i = 0; i < read->size(); ++i)
        check(back->at(i).level == read->at(i).level && back->at(i).offset == read->at(i).offset &&
              back->at(i).title == read->at(i).title);
    return 0;
}
