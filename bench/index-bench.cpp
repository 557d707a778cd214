// The word index part of folvane-bench, on the whole book cut as the rest of the bench cuts
// it:
//   index_prepare_ms        the upper-cased copy of the pages, made once per pagination
//   index_search_ms         the search alone, mean over a table of 58 words
//   index_add_ms            one word's entry (AddAWord), median over the same table
//   index_update_all_s      refreshing 100 entries (UpdateAllWords), messages answered at once
//   index_update_all_new_pagination_s   the same right after a new pagination, copy made anew
//   index_literal_over_ours every page upper-cased afresh for every word, over ours, for the
//                           same table; index_literal_same_entries says both gave the same
#include "../tests/index/LiteralIndex.h"
#include "BenchFigures.h"
#include "core/ReaderHost.h"
#include "core/ReaderState.h"
#include "index/IndexEntries.h"
#include "index/IndexForm.h"
#include "index/PageSearch.h"
#include "pages/PageFrame.h"
#include "pages/Paginator.h"
#include "platform/Prompts.h"
#include "platform/TextMeasurer.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The main window as far as the index needs it.
class BenchHost : public ReaderHost {
  public:
    ReaderState& state() override { return s; }
    Prompts& prompts() override { return answers; }
    QWidget* mainWindow() override { return nullptr; }
    void EnableButtons() override {}
    void DisableButtons() override {}
    void ModifyUserInterface(UiChange, const QString&) override {}
    QString displayFontName() const override { return {}; }
    double displayFontSize() const override { return 0; }
    ReaderState s;
    AtOncePrompts answers{false}; // every question answered No
};

// Rare and common words, names, a number and words found nowhere.
const char* const IndexWords[] = {
    "the",        "and",      "of",        "to",     "a",        "Pierre",    "Natasha",
    "Andrew",     "Napoleon", "Kutuzov",   "Moscow", "Borodino", "Rostov",    "Bolkonski",
    "Denisov",    "Dolokhov", "Sonya",     "Helene", "Anatole",  "Mary",      "prince",
    "princess",   "count",    "countess",  "war",    "peace",    "love",      "death",
    "battle",     "French",   "Russian",   "army",   "soldier",  "horse",     "snow",
    "ball",       "dinner",   "letter",    "money",  "God",      "heart",     "eyes",
    "smile",      "tears",    "1812",      "zzzz",   "quagga",   "xylophone", "Tilsit",
    "Austerlitz", "Smolensk", "Bagration", "Platon", "Karataev", "Freemason", "duel",
    "wolf",       "hunt"};
const char* const MoreWords[] = {
    "said",  "he",   "she",   "was",    "with",  "his",  "her",   "not",   "but",   "what",  "all",
    "were",  "when", "at",    "from",   "they",  "had",  "have",  "who",   "would", "there", "been",
    "their", "into", "more",  "only",   "very",  "how",  "about", "other", "could", "time",  "now",
    "man",   "old",  "young", "little", "great", "face", "room",  "door",  "window"};

// The index section: ours against the literal procedure on the pages of the whole book.
void indexBenchBody(const TextMeasurer& measurer, const PageFrame& frame, const QString& text) {
    BenchHost host;
    ReaderState& s = host.s;
    Paginator paginator = paginatorFor(measurer, frame);
    paginator.start(text);
    for (QString page; paginator.nextPage(page);)
        s.Pages.push_back(page);
    s.PageCount = static_cast<int>(s.Pages.size());
    s.BookIsOpen = true;
    ++s.PagesGeneration;

    QStringList table;
    for (const char* w : IndexWords)
        table << QString::fromLatin1(w);

    IndexForm form(host);
    QString entry;
    QElapsedTimer timer;
    timer.start();
    form.AddAWord(QStringLiteral("the"), entry); // makes the upper-cased copies
    const double prepare = seconds(timer);
    std::vector<double> adds;
    for (const QString& word : table) {
        timer.restart();
        form.AddAWord(word, entry);
        adds.push_back(seconds(timer));
    }

    // 100 entries, refreshed on a new pagination of the same pages.
    QStringList hundred = table;
    for (const char* w : MoreWords)
        hundred << QString::fromLatin1(w);
    hundred = hundred.mid(0, 100);
    for (const QString& word : hundred)
        form.BackGroundAddAWord(word);
    timer.restart();
    form.UpdateAllWords();
    const double updateAll = seconds(timer);
    // Again after a new pagination (of the same pages): the copies are made anew first.
    ++s.PagesGeneration;
    timer.restart();
    form.UpdateAllWords();
    const double updateAllNew = seconds(timer);

    // The literal procedure against the search alone, same table, same entries.
    PageSearch search;
    timer.restart();
    QStringList literalEntries;
    for (const QString& word : table)
        literalEntries << entryText(word, literalPagesContaining(s.Pages, s.PageCount, word));
    const double literal = seconds(timer);
    search.pagesContaining(s, QStringLiteral("the"));
    timer.restart();
    QStringList ourEntries;
    for (const QString& word : table)
        ourEntries << entryText(word, search.pagesContaining(s, word).pages);
    const double ours = seconds(timer);

    std::printf("index_pages: %d\n", s.PageCount);
    print("index_search_ms", ours / table.size() * 1000);
    std::printf("index_entries_after_update: %d\n", form.indexList()->count());
    print("index_prepare_ms", prepare * 1000);
    print("index_add_ms", median(adds) * 1000);
    print("index_update_all_s", updateAll);
    print("index_update_all_new_pagination_s", updateAllNew);
    print("index_literal_over_ours", literal / ours);
    std::printf("index_literal_same_entries: %s\n", literalEntries == ourEntries ? "yes" : "NO");
}

} // namespace

void indexBench(const TextMeasurer& measurer, const PageFrame& frame, const QString& text) {
    indexBenchBody(measurer, frame, text);
}
