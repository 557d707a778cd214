// folvane-index BOOK --width PX --height PX --font NAME --size PT WORD...
//
// Cuts BOOK into pages exactly as folvane-pages does, then works out each WORD's index
// entry by the reader's own rule (letter case aside, anywhere in the page string, footer
// included) and writes one JSON object per line: {"word": "...", "entry": "cat - 3-5, 9"},
// or {"word": "...", "count": 0} when the word stands on no page. Shows no message boxes.
// Exits with 1 and a one-line reason on stderr when the arguments are wrong or the book
// cannot be loaded.
#include "PageTool.h"
#include "ToolOptions.h"
#include "core/ReaderState.h"
#include "index/IndexEntries.h"
#include "index/PageSearch.h"

#include <QApplication>
#include <algorithm>

namespace {
const char* const Usage =
    "usage: folvane-index BOOK --width PX --height PX --font NAME --size PT [--web-page] [--look] WORD...";
const ToolDescription Tool{
    "folvane-index",
    Usage,
    "Cuts BOOK into pages as folvane-pages does and writes each WORD's index entry, as the\n"
    "Folvane reader's index finds it, one JSON object a line.\n"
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
    prepareTool("folvane-index");
    QApplication app(argc, argv);
    if (const std::optional<int> answered =
            answerHelpOrVersion(QCoreApplication::arguments(), Tool))
        return *answered;

    QString error;
    QStringList words;
    const std::optional<PageBoxOptions> options =
        parsePageBoxArguments(QCoreApplication::arguments(), Usage, &words, error);
    if (!options) return failTool(error);
    if (std::any_of(words.cbegin(), words.cend(), [](const QString& w) { return w.isEmpty(); }))
        return failTool(QStringLiteral("a word must not be empty"));

    ReaderState state;
    if (!cutBook(
            *options, [&state](int, QString&& page) { state.Pages.push_back(std::move(page)); },
            error))
        return failTool(error);
    state.PageCount = static_cast<int>(state.Pages.size());

    PageSearch search;
    for (const QString& word : words) {
        const std::vector<int> pages = search.pagesContaining(state, word).pages;
        if (pages.empty())
            writeLine("{\"word\": " + jsonString(word) + ", \"count\": 0}");
        else
            writeLine("{\"word\": " + jsonString(word) +
                      ", \"entry\": " + jsonString(entryText(word, pages)) + '}');
    }
    if (!flushOutput()) return failTool(QStringLiteral("cannot write the entries"));
    return 0;
}
