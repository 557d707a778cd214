// folvane-pages BOOK --width PX --height PX --font NAME --size PT
//
// Cuts BOOK into pages for a page box of that size (in pixels) and font, as the reader
// does, and writes one JSON object per line: {"page": N, "text": "..."} for every page,
// then {"pages": N, "lines_per_page": L}. The book is loaded as the reader's open command
// loads it: by its extension, a markup or EPUB book converted to text first. Exits with 1 and a
// one-line reason on stderr when the arguments are wrong or the book cannot be loaded.
#include "PageTool.h"

#include <QApplication>

namespace {
const char* const Usage =
    "usage: folvane-pages BOOK --width PX --height PX --font NAME --size PT [--web-page]";
} // namespace

int main(int argc, char** argv) {
    prepareTool("folvane-pages");
    QApplication app(argc, argv);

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
