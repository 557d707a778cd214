// folvane-index BOOK --width PX --height PX --font NAME --size PT WORD...
//
// Cuts BOOK into pages exactly as folvane-pages does, then works out each WORD's index
// entry by the reader's own rule (letter case aside, anywhere in the page string, footer
// included) and writes one JSON object per line: {"word": "...", "entry": "cat - 3-5, 9"},
// or {"word": "...", "count": 0} when the word stands on no page. Shows no message boxes.
// Exits with 1 and a one-line reason on stderr when the arguments are wrong or the book
// cannot be loaded.
#include "PageTool.h"
#include "core/ReaderState.h"
#include "index/IndexEntries.h"
#include "index/PageSearch.h"

#include <QApplication>
#include <algorithm>

namespace {
const char* const Usage =
    "usage: folvane-index BOOK --width PX --height PX --font NAME --size PT [--web-page] WORD...";
} // namespace

int main(int argc, char** argv) {
    prepareTool("folvane-index");
    QApplication app(argc, argv);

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
