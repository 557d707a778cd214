// folvane-highlights [--web-page] DIR BOOK: prints the highlights the reader keeps for BOOK in
// the program directory DIR, one JSON object a line in book order:
// {"start": S, "length": N, "colour": "yellow", "text": "...", "note": "...", "lost": false}.
// BOOK is loaded as the open command loads it, and each highlight is placed in its text as
// the reader places it: where its passage stands, else at the nearest place that holds its
// text (start is then that place), else it is lost ("lost": true, with the place and the ends of
// the passage it was kept with). BOOK is named as the reading list holds it or by its path.
// A book without highlights gives no lines. Exits with 1 and a one-line reason on stderr when
// the arguments are wrong or the book cannot be loaded.
#include "PageTool.h"
#include "ToolOptions.h"
#include "ToolWorkFolder.h"
#include "formats/MarkupConversion.h"
#include "highlights/Highlights.h"
#include "open/BookLoading.h"
#include "pages/Paginator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
const ToolDescription Tool{
    "folvane-highlights", "usage: folvane-highlights [--web-page] DIR BOOK",
    "Prints the highlights the Folvane reader keeps for BOOK in its program directory DIR, one\n"
    "JSON object a line in book order: start, length, colour, text, note and whether the\n"
    "passage was found in the book (\"lost\" when it is nowhere in the book's text now).\n"
    "\n"
    "Options:\n"
    "  --web-page     read a markup book (.html, .htm) as a web page\n"
    "  --help         print this help and exit\n"
    "  --version      print the version and exit\n"};
} // namespace

int main(int argc, char** argv) {
    prepareTool("folvane-highlights");
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    if (const std::optional<int> answered = answerHelpOrVersion(args, Tool)) return *answered;
    const bool webPage = args.removeAll(QStringLiteral("--web-page")) > 0;
    for (const QString& arg : args.mid(1))
        if (looksLikeOption(arg)) return failTool(unknownOptionReason(arg, Tool.usage));
    if (args.size() != 3) return failTool(QLatin1String(Tool.usage));
    const QString dir = args[1], book = args[2];
    if (!QFileInfo(dir).isDir())
        return failTool(QStringLiteral("no program directory %1").arg(dir));

    HighlightStore store;
    store.read(QDir(dir).filePath(HighlightStore::fileName())); // as far as it holds
    std::vector<Highlight> highlights = store.of(book);
    if (highlights.empty()) highlights = store.of(QDir::cleanPath(QFileInfo(book).absoluteFilePath()));

    setMarkupReading(webPage ? MarkupReading::WebPage : MarkupReading::TagRule);
    const ToolWorkFolder work;
    if (!work.isValid())
        return failTool(QStringLiteral("no temporary folder: ") + work.errorString());
    const RichTextControl::Reading reading = ReadBookAsOpened(book, work.path());
    if (!reading.text) return failTool(reading.error);
    const QString text = paginationSource(*reading.text);
    placeHighlights(highlights, text);
    sortInBookOrder(highlights);

    for (const Highlight& h : highlights) {
        const QString passage =
            h.lost ? (h.tail.isEmpty() ? h.head : h.head + QChar(0x2026) + h.tail)
                   : text.mid(h.start, h.length);
        writeLine("{\"start\": " + QByteArray::number(h.start) +
                  ", \"length\": " + QByteArray::number(h.length) + ", \"colour\": " +
                  jsonString(highlightColourName(h.colour)) + ", \"text\": " +
                  jsonString(passage) + ", \"note\": " + jsonString(h.note) +
                  ", \"lost\": " + (h.lost ? "true" : "false") + '}');
    }
    if (!flushOutput()) return failTool(QStringLiteral("cannot write the highlights"));
    return 0;
}
