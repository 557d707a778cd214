// folvane-bench [BOOK]: how fast a book is cut into pages.
// folvane-bench --window [--size WxH]... [--rounds N] [BOOK]: the same book opened in the
// real main window; see window-bench.cpp for its figures.
// folvane-bench --recut-memory [--size WxH]... [BOOK]: the memory the window holds as the book
// is cut anew for one size after another; see window-bench.cpp.
// folvane-bench --make-picture-books DIR: writes DIR/wp.epub, War and Peace as an EPUB, and
// DIR/wp-pictures.epub, the same with a picture after every chapter heading, for the window
// bench of a picture book.
// With --huge and no BOOK, the book of --window and --recut-memory is War and Peace fourteen
// times over (44.8 MB), written to a temporary folder by the bench; --huge alone is --window.
//
// Loads BOOK as the reader's open command does (the kind of book by its extension; a markup,
// EPUB, FictionBook or Kindle book converted to text first) and cuts it for a page box of 560 x 800
// pixels in DejaVu Sans 11 pt. Prints one "name: value" line for each figure:
//   book_chars              characters of the book text
//   pages                   pages made
//   pagination_s            time of a whole pagination run (median of the runs)
//   chars_per_s             book_chars / pagination_s
//   layout_pass_s           a bare layout pass of the same text at the same width and font
//   pagination_over_layout  median of the per-run ratios of the two, measured alternately
//   first_spread_s          time from the start of a run until two pages exist
//   literal_over_ours       the literal measuring-box procedure's time over ours, on the
//                           first 300,000 characters
//   epub_mb_per_s           how fast an EPUB book made from BOOK by pandoc (one document per
//                           CHAPTER heading) is read into text: megabytes (10^6 bytes of
//                           UTF-8) of the text made per second, median of the runs;
//                           "folvane-bench --epub [BOOK]" runs this part alone
// and the index figures of index-bench.cpp; "folvane-bench --index [BOOK]" runs them alone;
// and the Find figures of find-bench.cpp; "folvane-bench --find [BOOK]" runs them alone.
// "folvane-bench --look [BOOK]" cuts an EPUB book made from BOOK with emphasis in every
// paragraph (makeBenchEpub), with its look and without, alternately:
//   look_runs               the runs of its look
//   pages_bare, pages_look  pages made without and with the look
//   pagination_bare_s, pagination_look_s   the times of the two cuts (medians)
//   look_over_bare          median of the per-run ratios of the two
//   first_spread_look_s     time until two pages exist, with the look
//   pagination_smallcaps_s, smallcaps_over_bare   the cut and its ratio to the bare one with
//                           the first word of every paragraph in small capitals as well
// "folvane-bench --wide-words" cuts texts of 5 and 50 million characters made of one word
// with no blank in it, and the same letters with a blank after every seven, once each:
//   wide_word_5mb_s, blanks_5mb_s, wide_word_50mb_s, blanks_50mb_s   the times of the cuts
//   wide_word_over_blanks_5mb, wide_word_over_blanks_50mb            their ratios
// "folvane-bench --formats [BOOK]" gives the FictionBook and Kindle figures of
// formats-bench.cpp alone: those books are made with calibre, which the other parts never
// need.
#include "../tests/pages/LiteralPagination.h"
#include "BenchFigures.h"
#include "formats/RichTextControl.h"
#include "formats/epub/EpubConversion.h"
#include "open/BookLoading.h"
#include "pages/PageFrame.h"
#include "pages/PageLook.h"
#include "pages/Paginator.h"
#include "platform/PageBox.h"
#include "platform/TextMeasurer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSize>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

int windowBench(const QString& bookPath, const std::vector<QSize>& sizes, int rounds);
int recutMemoryBench(const QString& bookPath, const std::vector<QSize>& sizes);
void indexBench(const TextMeasurer& measurer, const PageFrame& frame, const QString& text);
void findBench(const TextMeasurer& measurer, const PageFrame& frame, const QString& text);
void formatsBench(const QString& bookPath, const QString& text);

namespace {

constexpr int Runs = 7;

struct RunTimes {
    int pages = 0;
    double total = 0;
    double firstSpread = 0;
};

RunTimes paginate(const TextMeasurer& measurer, const PageFrame& frame, const QString& text,
                  const PageLook* look = nullptr) {
    QElapsedTimer timer;
    timer.start();
    Paginator paginator = paginatorFor(measurer, frame);
    paginator.setLook(look);
    paginator.start(text);
    RunTimes times;
    QString page;
    while (paginator.nextPage(page)) {
        if (paginator.pagesMade() == 2) times.firstSpread = seconds(timer);
    }
    times.total = seconds(timer);
    times.pages = paginator.pagesMade();
    if (times.pages < 2) times.firstSpread = times.total;
    return times;
}

QString defaultBook() {
    return QDir::cleanPath(QStringLiteral(FOLVANE_DEFAULT_BOOK));
}

// War and Peace fourteen times over, one copy after another, written into dir as it is on
// disk (Windows-1252): 44.8 MB. Empty when it cannot be written.
QString makeHugeBook(const QTemporaryDir& dir) {
    constexpr int Copies = 14;
    QFile source(defaultBook());
    QByteArray bytes;
    if (source.open(QIODevice::ReadOnly)) bytes = source.readAll();
    QString path = dir.filePath(QStringLiteral("war-and-peace-x14.txt"));
    QFile out(path);
    if (bytes.isEmpty() || !dir.isValid() || !out.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "folvane-bench: cannot make the huge book\n");
        return QString();
    }
    for (int i = 0; i < Copies; ++i)
        if (out.write(bytes) != bytes.size()) return QString();
    return path;
}

} // namespace

// An EPUB 3 book of the text made with pandoc in dir, its paragraphs as the text has them
// (blank lines between) and a heading at each CHAPTER line; empty, with the reason in `why`,
// when it could not be made. With emphasis, the fifth to seventh words of every paragraph
// of ten words or more are emphasised, and every tenth paragraph is a block quote.
QString makeBenchEpub(const QString& text, const QTemporaryDir& dir, QString& why, bool emphasis);
QString makeBenchEpub(const QString& text, const QTemporaryDir& dir, QString& why) {
    return makeBenchEpub(text, dir, why, false);
}
QString makeBenchEpub(const QString& text, const QTemporaryDir& dir, QString& why, bool emphasis,
                      bool pictures);
QString makeBenchEpub(const QString& text, const QTemporaryDir& dir, QString& why, bool emphasis) {
    return makeBenchEpub(text, dir, why, emphasis, false);
}
// With pictures, a picture after every chapter heading: a PNG of 600 x 400 of a colour of its
// own, each a file of the book.
QString makeBenchEpub(const QString& text, const QTemporaryDir& dir, QString& why, bool emphasis,
                      bool pictures) {
    const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
    if (pandoc.isEmpty() || !dir.isValid()) {
        why = QStringLiteral("pandoc not found");
        return QString();
    }
    const QRegularExpression chapter(QStringLiteral("^CHAPTER [IVXLC]+$"));
    QString html = QStringLiteral("<html><head><title>x</title></head><body>\n");
    int count = 0;
    int plates = 0;
    for (const QString& block : text.split(QRegularExpression(QStringLiteral("(\r?\n){2,}")))) {
        const QString paragraph = block.simplified();
        if (paragraph.isEmpty()) continue;
        const bool heading = chapter.match(paragraph).hasMatch();
        QString body = paragraph.toHtmlEscaped();
        const bool quote = emphasis && !heading && ++count % 10 == 0;
        if (emphasis && !heading) {
            QStringList words = body.split(QLatin1Char(' '));
            if (words.size() >= 10) {
                words[4].prepend(QStringLiteral("<em>"));
                words[6].append(QStringLiteral("</em>"));
                body = words.join(QLatin1Char(' '));
            }
        }
        if (quote) html += QStringLiteral("<blockquote>");
        html += heading ? QStringLiteral("<h1>") : QStringLiteral("<p>");
        html += body;
        html += heading ? QStringLiteral("</h1>\n") : QStringLiteral("</p>\n");
        if (quote) html += QStringLiteral("</blockquote>");
        if (heading && pictures) {
            const QString name = QStringLiteral("plate-%1.png").arg(++plates);
            QImage plate(600, 400, QImage::Format_RGB32);
            plate.fill(QColor::fromHsv((plates * 37) % 360, 120, 200));
            if (!plate.save(dir.filePath(name))) {
                why = QStringLiteral("cannot write ") + name;
                return QString();
            }
            html += QStringLiteral("<p><img src=\"") + name +
                    QStringLiteral("\" alt=\"Plate %1\"/></p>\n").arg(plates);
        }
    }
    html += QStringLiteral("</body></html>\n");
    const QString input = dir.filePath(QStringLiteral("book.html"));
    QString epub =
        dir.filePath(pictures ? QStringLiteral("book-pictures.epub") : QStringLiteral("book.epub"));
    QFile file(input);
    if (!file.open(QIODevice::WriteOnly) || file.write(html.toUtf8()) < 0) {
        why = QStringLiteral("cannot write ") + input;
        return QString();
    }
    file.close();
    QProcess p;
    p.start(pandoc, {QStringLiteral("-f"), QStringLiteral("html"), QStringLiteral("-t"),
                     QStringLiteral("epub3"), QStringLiteral("--metadata"),
                     QStringLiteral("title=Bench"), QStringLiteral("--resource-path"), dir.path(),
                     QStringLiteral("-o"), epub, input});
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        why = QStringLiteral("pandoc failed");
        return QString();
    }
    return epub;
}

namespace {

// The EPUB section: the book made by makeBenchEpub, and the time of its reading.
void benchEpub(const QString& text) {
    QTemporaryDir dir;
    QString why;
    const QString epub = makeBenchEpub(text, dir, why);
    if (epub.isEmpty()) {
        std::printf("epub_mb_per_s: skipped (%s)\n", qPrintable(why));
        return;
    }
    std::vector<double> times, cpuTimes;
    qsizetype bytes = 0;
    int documents = 0;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const std::clock_t cpuStart = std::clock();
        QFile in(epub);
        const ConvertedBook book =
            ConvertFromEpub(in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray());
        cpuTimes.push_back(double(std::clock() - cpuStart) / CLOCKS_PER_SEC);
        times.push_back(seconds(timer));
        if (!book.ok()) {
            std::printf("epub_mb_per_s: failed (%s)\n", qPrintable(book.failure));
            return;
        }
        bytes = book.text.toUtf8().size();
        documents = book.documents;
    }
    std::printf("epub_file_bytes: %lld\n", static_cast<long long>(QFileInfo(epub).size()));
    std::printf("epub_documents: %d\n", documents);
    std::printf("epub_text_bytes: %lld\n", static_cast<long long>(bytes));
    print("epub_read_s", median(times));
    print("epub_mb_per_s", bytes / 1e6 / median(times));
    // The same by the processor time the reading took: what the machine would give if it
    // were not shared.
    print("epub_mb_per_cpu_s", bytes / 1e6 / median(cpuTimes));
}

// The look with the first word of every paragraph in small capitals as well (a play's
// speakers, say): the most a book asks of the measurer's small capitals.
BookLook withSmallCapsOpenings(const QString& source, const BookLook& look) {
    BookLook caps = look;
    caps.characters.clear();
    auto kept = look.characters.begin();
    const int end = static_cast<int>(source.size());
    for (int from = 0; from < end;) {
        const int to = TextMeasurer::findBreak(source, from, end);
        qsizetype word = source.indexOf(QLatin1Char(' '), from);
        if (word < 0 || word > to) word = to;
        for (; kept != look.characters.end() && kept->start < from; ++kept)
            caps.characters.push_back(*kept);
        if (word > from && (kept == look.characters.end() || kept->start >= word))
            caps.characters.push_back({from, word - from, CharacterStyle::SmallCaps});
        from = to + TextMeasurer::breakLength(source, to, end);
    }
    caps.characters.insert(caps.characters.end(), kept, look.characters.end());
    return validLook(std::move(caps), source.size());
}

// The cut with the book's look against the cut without it, on an EPUB book with emphasis.
int benchLook(const QString& text) {
    QTemporaryDir dir;
    QString why;
    const QString epub = makeBenchEpub(text, dir, why, true);
    QFile in(epub);
    if (epub.isEmpty() || !in.open(QIODevice::ReadOnly)) {
        std::printf("look_over_bare: skipped (%s)\n", qPrintable(why));
        return 1;
    }
    const ConvertedBook book = ConvertFromEpub(in.readAll());
    if (!book.ok()) {
        std::printf("look_over_bare: failed (%s)\n", qPrintable(book.failure));
        return 1;
    }
    const QString source = paginationSource(book.text);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(11);
    PageBox box;
    box.setFont(font);
    box.resize(560, 800);
    const PageFrame frame = pageFrameOf(box);
    const TextMeasurer measurer(frame.layout);
    const BookLook moved = lookOfPaginationSource(book.text, book.look);
    const PageLook look(source, moved, frame.layout.font);
    const PageLook caps(source, withSmallCapsOpenings(source, moved), frame.layout.font);
    std::vector<double> bare, looked, ratios, firstSpreads, capsTimes, capsRatios;
    int pagesBare = 0, pagesLook = 0;
    for (int run = 0; run < Runs; ++run) {
        const RunTimes off = paginate(measurer, frame, source);
        const RunTimes on = paginate(measurer, frame, source, &look);
        const RunTimes capsOn = paginate(measurer, frame, source, &caps);
        pagesBare = off.pages;
        pagesLook = on.pages;
        bare.push_back(off.total);
        looked.push_back(on.total);
        ratios.push_back(on.total / off.total);
        firstSpreads.push_back(on.firstSpread);
        capsTimes.push_back(capsOn.total);
        capsRatios.push_back(capsOn.total / off.total);
    }
    std::printf("book_chars: %lld\n", static_cast<long long>(source.size()));
    std::printf("look_runs: %lld\n", static_cast<long long>(look.look().characters.size() +
                                                            look.look().paragraphs.size()));
    std::printf("pages_bare: %d\n", pagesBare);
    std::printf("pages_look: %d\n", pagesLook);
    print("pagination_bare_s", median(bare));
    print("pagination_look_s", median(looked));
    print("look_over_bare", median(ratios));
    print("first_spread_look_s", median(firstSpreads));
    print("pagination_smallcaps_s", median(capsTimes));
    print("smallcaps_over_bare", median(capsRatios));
    return 0;
}

// A word wider than a line: the cut of a text with no blank against the same letters with
// blanks, at 5 and 50 million characters.
int benchWideWords(const TextMeasurer& measurer, const PageFrame& frame) {
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    for (const int millions : {5, 50}) {
        const int length = millions * 1000000;
        QString bare = letters.repeated(length / static_cast<int>(letters.size()) + 1);
        bare.truncate(length);
        QString blanks = bare;
        for (int i = 7; i < length; i += 8)
            blanks[i] = QLatin1Char(' ');
        const RunTimes wide = paginate(measurer, frame, bare);
        const RunTimes normal = paginate(measurer, frame, blanks);
        if (wide.pages < 2 || normal.pages < 2) return 1;
        const std::string size = std::to_string(millions) + "mb";
        print(("wide_word_" + size + "_s").c_str(), wide.total);
        print(("blanks_" + size + "_s").c_str(), normal.total);
        print(("wide_word_over_blanks_" + size).c_str(), wide.total / normal.total);
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool epubOnly = args.removeAll(QStringLiteral("--epub")) > 0;
    const bool indexOnly = args.removeAll(QStringLiteral("--index")) > 0;
    const bool findOnly = args.removeAll(QStringLiteral("--find")) > 0;
    const bool window = args.removeAll(QStringLiteral("--window")) > 0;
    const bool formats = args.removeAll(QStringLiteral("--formats")) > 0;
    const bool recutMemory = args.removeAll(QStringLiteral("--recut-memory")) > 0;
    const bool lookOnly = args.removeAll(QStringLiteral("--look")) > 0;
    const bool makePictureBooks = args.removeAll(QStringLiteral("--make-picture-books")) > 0;
    const bool huge = args.removeAll(QStringLiteral("--huge")) > 0;
    const bool wideWords = args.removeAll(QStringLiteral("--wide-words")) > 0;
    int rounds = 5;
    std::vector<QSize> sizes;
    for (int i = 0; i + 1 < args.size();) {
        if (args[i] == QStringLiteral("--rounds")) {
            rounds = std::max(1, args[i + 1].toInt());
        } else if (args[i] == QStringLiteral("--size")) {
            const QStringList wh = args[i + 1].split(QLatin1Char('x'));
            if (wh.size() == 2) sizes.emplace_back(wh[0].toInt(), wh[1].toInt());
        } else {
            ++i;
            continue;
        }
        args.remove(i, 2);
    }
    QString path = !args.isEmpty() ? args.first() : defaultBook();
    const QTemporaryDir hugeDir;
    if (huge && args.isEmpty()) {
        path = makeHugeBook(hugeDir);
        if (path.isEmpty()) return 1;
    }
    if (makePictureBooks) {
        // War and Peace as an EPUB with a picture every chapter and the same without, for the
        // window bench: folvane-bench --window BOOK on each.
        const QTemporaryDir work;
        const RichTextControl::Reading book = ReadBookAsOpened(defaultBook(), work.path());
        if (!book.text || args.isEmpty()) return 1;
        for (const bool pictures : {false, true}) {
            QTemporaryDir dir;
            QString why;
            const QString made = makeBenchEpub(*book.text, dir, why, false, pictures);
            const QString out = QDir(args.first()).filePath(pictures ? QStringLiteral("wp-pictures.epub")
                                                                     : QStringLiteral("wp.epub"));
            QFile::remove(out);
            if (made.isEmpty() || !QFile::copy(made, out)) {
                std::fprintf(stderr, "folvane-bench: %s\n", qPrintable(why));
                return 1;
            }
            std::printf("made: %s\n", qPrintable(out));
        }
        return 0;
    }
    if (recutMemory) {
        // The open, then six cuts anew, each for a size not seen before.
        if (sizes.empty())
            sizes = {QSize(1280, 1024), QSize(1200, 960), QSize(1100, 900), QSize(1000, 800),
                     QSize(900, 720),   QSize(800, 600),  QSize(1240, 1000)};
        return recutMemoryBench(path, sizes);
    }
    if (window || huge) {
        // 1280 x 1024 and the window's normal size (9270 x 6480 twips).
        if (sizes.empty()) sizes = {QSize(1280, 1024), QSize(618, 432)};
        return windowBench(path, sizes, rounds);
    }

    if (wideWords) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(11);
        PageBox box;
        box.setFont(font);
        box.resize(560, 800);
        const PageFrame frame = pageFrameOf(box);
        const TextMeasurer measurer(frame.layout);
        return benchWideWords(measurer, frame);
    }

    const QTemporaryDir work; // the text a converted book is turned into
    const RichTextControl::Reading book = ReadBookAsOpened(path, work.path());
    if (!book.text) {
        std::fprintf(stderr, "folvane-bench: cannot load %s\n", qPrintable(book.error));
        return 1;
    }
    if (formats) {
        formatsBench(path, *book.text);
        return 0;
    }
    if (epubOnly) {
        benchEpub(*book.text);
        return 0;
    }
    if (lookOnly) return benchLook(*book.text);
    const QString text = paginationSource(*book.text);

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(11);
    PageBox box;
    box.setFont(font);
    box.resize(560, 800);
    const PageFrame frame = pageFrameOf(box);
    const TextMeasurer measurer(frame.layout);
    const int lines = frame.linesPerPage;
    const QString& spaces = frame.spaces;

    if (indexOnly) {
        indexBench(measurer, frame, text);
        return 0;
    }
    if (findOnly) {
        findBench(measurer, frame, text);
        return 0;
    }

    // Pagination and the bare layout pass, alternately, so that both see the same machine.
    std::vector<double> paginationTimes, layoutTimes, ratios, firstSpreads;
    int pages = 0;
    for (int run = 0; run < Runs; ++run) {
        const RunTimes times = paginate(measurer, frame, text);
        pages = times.pages;
        QElapsedTimer timer;
        timer.start();
        const int layoutLines = measurer.lineCount(text);
        const double layout = seconds(timer);
        if (layoutLines <= 0) return 1; // keeps the pass from being optimised away
        paginationTimes.push_back(times.total);
        firstSpreads.push_back(times.firstSpread);
        layoutTimes.push_back(layout);
        ratios.push_back(times.total / layout);
    }

    // The literal procedure against ours on the start of the book.
    const QString start = text.left(300000);
    QElapsedTimer timer;
    timer.start();
    const LiteralPages literal = literalPagination(measurer, start, lines, spaces);
    const double literalTime = seconds(timer);
    std::vector<double> oursTimes;
    for (int run = 0; run < Runs; ++run)
        oursTimes.push_back(paginate(measurer, frame, start).total);
    // Both must make the same pages, or the comparison means nothing.
    QStringList ours;
    Paginator paginator = paginatorFor(measurer, frame);
    paginator.start(start);
    for (QString page; paginator.nextPage(page);)
        ours.append(page);

    std::printf("book: %s\n", qPrintable(QDir::toNativeSeparators(path)));
    std::printf("lines_per_page: %d\n", lines);
    std::printf("book_chars: %lld\n", static_cast<long long>(text.size()));
    std::printf("pages: %d\n", pages);
    print("pagination_s", median(paginationTimes));
    print("chars_per_s", text.size() / median(paginationTimes));
    print("layout_pass_s", median(layoutTimes));
    print("pagination_over_layout", median(ratios));
    print("first_spread_s", median(firstSpreads));
    print("literal_over_ours", literalTime / median(oursTimes));
    std::printf("literal_same_pages: %s\n", ours == literal.pages ? "yes" : "NO");
    benchEpub(*book.text);
    std::fflush(stdout);
    indexBench(measurer, frame, text);
    std::fflush(stdout);
    findBench(measurer, frame, text);
    return 0;
}
