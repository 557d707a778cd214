// folvane-contents BOOK --width PX --height PX --font NAME --size PT
//
// Cuts BOOK into pages exactly as folvane-pages does, finds its contents as the reader does
// (an EPUB book's own table of contents, else the chapters its text heads), and writes one JSON
// object per line for every entry:
// {"level": 1, "title": "...", "page": 37}, the page being the one that holds the entry's
// first character. A book without contents gives no lines. Exits with 1 and a one-line
// reason on stderr when the arguments are wrong or the book cannot be loaded.
#include "PageTool.h"
#include "contents/ContentsPages.h"
#include "contents/Headings.h"

#include <QApplication>
#include <vector>

namespace {
const char* const Usage =
    "usage: folvane-contents BOOK --width PX --height PX --font NAME --size PT [--web-page]";
} // namespace

int main(int argc, char** argv) {
    prepareTool("folvane-contents");
    QApplication app(argc, argv);

    QString error;
    const std::optional<PageBoxOptions> options =
        parsePageBoxArguments(QCoreApplication::arguments(), Usage, nullptr, error);
    if (!options) return failTool(error);

    std::vector<QString> pages;
    std::vector<ContentsEntry> contents;
    if (!cutBook(
            *options, [&pages](int, QString&& page) { pages.push_back(std::move(page)); }, error,
            [&contents](const QString& file, const QString& text) {
                contents = contentsOfBook(file, text);
            }))
        return failTool(error);

    const std::vector<qint64> starts = pageStarts(pages, static_cast<int>(pages.size()));
    for (const ContentsEntry& entry : contents)
        writeLine("{\"level\": " + QByteArray::number(entry.level) +
                  ", \"title\": " + jsonString(entry.title) +
                  ", \"page\": " + QByteArray::number(pageHolding(starts, entry.offset)) + '}');
    if (!flushOutput()) return failTool(QStringLiteral("cannot write the contents"));
    return 0;
}
