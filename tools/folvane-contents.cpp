// folvane-contents BOOK --width PX --height PX --font NAME --size PT
//
// Cuts BOOK into pages exactly as folvane-pages does, finds its contents as the reader does
// (an EPUB book's own table of contents, else the chapters its text heads), and writes one JSON
// object per line for every entry:
// {"level": 1, "title": "...", "page": 37}, the page being the one that holds the entry's
// first character. A book without contents gives no lines. Exits with 1 and a one-line
// reason on stderr when the arguments are wrong or the book cannot be loaded.
#include "PageTool.h"
#include "ToolOptions.h"
#include "contents/Headings.h"
#include "pages/Bookmark.h"

#include <QApplication>
#include <vector>

namespace {
const char* const Usage =
    "usage: folvane-contents BOOK --width PX --height PX --font NAME --size PT [--web-page] [--look]";
const ToolDescription Tool{
    "folvane-contents",
    Usage,
    "Cuts BOOK into pages as folvane-pages does and writes the book's contents (an EPUB\n"
    "book's own table of contents, else the chapters its text heads) with their pages, one JSON\n"
    "object a line.\n"
    "\n"
    "Options:\n"
    "  --width PX     the width of the page box in pixels (1 to 100000)\n"
    "  --height PX    the height of the page box in pixels (1 to 100000)\n"
    "  --font NAME    the font family, such as \"DejaVu Sans\"\n"
    "  --size PT      the font size in points (above 0, at most 1000)\n"
    "  --web-page     read a markup book (.html, .htm) as a web page\n"
    "  --look         cut the pages with the book's own look, as the reader shows it\n"
    "  --help         print this help and exit\n"
    "  --version      print the version and exit\n",
    {QStringLiteral("--width"), QStringLiteral("--height"), QStringLiteral("--font"),
     QStringLiteral("--size")}};
} // namespace

int main(int argc, char** argv) {
    prepareTool("folvane-contents");
    QApplication app(argc, argv);
    if (const std::optional<int> answered =
            answerHelpOrVersion(QCoreApplication::arguments(), Tool))
        return *answered;

    QString error;
    const std::optional<PageBoxOptions> options =
        parsePageBoxArguments(QCoreApplication::arguments(), Usage, nullptr, error);
    if (!options) return failTool(error);

    std::vector<ContentsEntry> contents;
    const std::optional<CutBook> cut = cutBook(
        *options, [](int, QString&&) {}, error,
        [&contents](const QString& file, const QString& text) {
            contents = contentsOfBook(file, text);
        });
    if (!cut) return failTool(error);

    for (const ContentsEntry& entry : contents)
        writeLine("{\"level\": " + QByteArray::number(entry.level) +
                  ", \"title\": " + jsonString(entry.title) + ", \"page\": " +
                  QByteArray::number(PageHolding(cut->pageStarts, cut->pages, entry.offset)) +
                  '}');
    if (!flushOutput()) return failTool(QStringLiteral("cannot write the contents"));
    return 0;
}
