#pragma once
// Finding a word in the pages of the current pagination, letter case aside.
//
// The index asks one question of the page store: on which pages does this text stand,
// letter case aside, as a plain substring of the whole page string (footer and page number
// included, "cat" found in "concatenate"). Upper-casing every page again for every word
// would cost more than the search itself, so the upper-cased pages are kept from one
// question to the next, for as long as the pagination they were made from: the page store
// counts its paginations (ReaderState::PagesGeneration), and a new count drops them. Each
// page is upper-cased on its own (upper case can change a text's length, as German sharp s
// becomes "SS", so offsets in one long text would not map back to pages), and searched with
// a skip-table matcher.
#include <QString>
#include <functional>
#include <vector>

struct ReaderState;

struct PageHits {
    std::vector<int> pages;   // page numbers from 1, ascending
    bool interrupted = false; // the pages changed while afterHit let events run
};

class PageSearch {
  public:
    // The pages among the first PageCount whose upper-cased text contains the upper-cased
    // word. afterHit runs after each page found (the reader lets events run there); when the
    // page store has been cut anew or closed by then, the search stops, interrupted.
    PageHits pagesContaining(const ReaderState& state, const QString& word,
                             const std::function<void()>& afterHit = {});

    // Drops the upper-cased pages.
    void clear();

  private:
    void catchUp(const ReaderState& state);

    unsigned generation_ = 0;
    bool valid_ = false;
    std::vector<QString> upper_;
};
