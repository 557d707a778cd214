#pragma once
// Finding a word in the pages of the current pagination, letter case aside.
//
// The index asks one question of the page store: on which pages does this text stand,
// letter case aside, as a plain substring of the whole page string (footer and page number
// included, "cat" found in "concatenate"). Upper-casing every page again for every word
// would cost more than the search itself, so the upper-cased pages are kept from one
// question to the next, for as long as the pagination they were made from: the page store
// counts its paginations (ReaderState::PagesGeneration), and a new count drops them.
//
// Each page is upper-cased on its own (upper case can change a text's length, as German
// sharp s becomes "SS", so offsets into the upper-cased book would not map back to pages)
// and appended, as UTF-8, to one text in which a zero byte ends every page. A word is then
// found with the C library's memmem over that one text: a hit names its page by the page
// starts, and the search goes on at the next page. UTF-8 keeps "contains" exactly as it is
// in UTF-16, and no word of the index holds a zero byte, so no hit runs over a page end.
// A page or word that is not valid UTF-16 (a lone surrogate) cannot be written as UTF-8,
// and a word holding a zero character would run over page ends: those are searched as
// text, the plain way.
#include <QString>
#include <functional>
#include <string>
#include <vector>

struct ReaderState;

struct PageHits {
    std::vector<int> pages;   // page numbers from 1, ascending
    bool interrupted = false; // the pages changed while afterHit let events run
};

class PageSearch {
  public:
    // The pages among the first PageCount whose upper-cased text contains the upper-cased
    // word. afterHit runs after each page found (the reader lets events run there), and
    // while pages not upper-cased yet are made ready, after every SliceChars characters of
    // them; when the page store has been cut anew or closed by then, the search stops,
    // interrupted (the pages made ready so far are kept while the pagination lasts).
    PageHits pagesContaining(const ReaderState& state, const QString& word,
                             const std::function<void()>& afterHit = {});

    // About a few milliseconds of upper-casing.
    static constexpr qsizetype SliceChars = 100000;

    // Drops the upper-cased pages.
    void clear();

  private:
    // False when the pages changed while between let events run.
    bool catchUp(const ReaderState& state, const std::function<void()>& between);

    unsigned generation_ = 0;
    bool valid_ = false;
    std::string upper_;              // upper-cased pages, each ended by a zero byte
    std::vector<size_t> pageStarts_; // where each page starts in upper_
    std::vector<int> textPages_;     // pages not valid UTF-16, searched as text (0-based)
};
