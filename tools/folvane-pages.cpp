// folvane-pages BOOK --width PX --height PX --font NAME --size PT
//
// Cuts BOOK into pages for a page box of that size (in pixels) and font, as the reader
// does, and writes one JSON object per line: {"page": N, "text": "..."} for every page,
// then {"pages": N, "lines_per_page": L}. The book is loaded as the reader's open command
// loads it: by its extension, a markup, EPUB, FictionBook or Kindle book converted to text
// first. Exits with 1 and a one-line reason on stderr when the arguments are wrong or the book
// cannot be loaded.
#include "PageTool.h"
#include "ToolOptions.h"

#include <QApplication>

namespace {
const char* const Usage =
    "usage: folvane-pages BOOK --width PX --height PX --font NAME --size PT [--web-page] [--look]";
const ToolDescription Tool{
    "folvane-pages",
    Usage,
    "Cuts BOOK into pages for a page box of that size and font, as the Folvane reader does, and\n"
    "writes one JSON object a line: each page's text, then the number of pages.\n"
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
    prepareTool("folvane-pages");
    QApplication app(argc, argv);
    if (const std::optional<int> answered =
            answerHelpOrVersion(QCoreApplication::arguments(), Tool))
        return *answered;

    QString error;
    const std::optional<PageBoxOptions> options =
        parsePageBoxArguments(QCoreApplication::arguments(), Usage, nullptr, error);
    if (!options) return failTool(error);

    const std::optional<CutBook> cut = cutBook(
        *options,
        [](int number, QString&& page) {
            writeLine("{\"page\": " + QByteArray::number(number) +
                      ", \"text\": " + jsonString(page) + '}');
        },
        error);
    if (!cut) return failTool(error);
    writeLine("{\"pages\": " + QByteArray::number(cut->pages) +
              ", \"lines_per_page\": " + QByteArray::number(cut->linesPerPage) + '}');
    if (!flushOutput()) return failTool(QStringLiteral("cannot write the pages"));
    return 0;
}
