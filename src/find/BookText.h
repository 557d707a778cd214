#pragma once
// The book's text as Find reads it: taken from the pages that the pagination has handed over,
// folded once for searching, and where each page of the current pagination begins in it.
//
// The pages of one book, cut at any size, join up into the same text (only the last page's
// fill of line breaks differs), so a hit is kept as a place in that text, and a new
// pagination only brings new page starts: its pages are checked against the text kept as
// they come, and where one differs (another book, another fill) the text is cut back to
// that place and goes on with the new page. Only pages [0, PageCount) of the current
// pagination are ever read: the cut adds pages after them and leaves them as they are.
#include "find/Folding.h"

#include <QString>
#include <vector>

struct ReaderState;

class BookText {
  public:
    struct CatchUp {
        bool newPagination = false; // the page starts are those of a new pagination
        qsizetype cutBackTo = -1;   // the text from here on was replaced (-1: nothing was)
        bool more = false;          // pages are left for the next call
    };
    // Takes in the pages of the current pagination not taken in yet, until about `budget`
    // characters of new text have been folded.
    CatchUp catchUp(const ReaderState& state, qsizetype budget);
    // Forgets the book.
    void clear();

    // The text of the pages taken in (and, after a new pagination, of the earlier one's
    // pages the new one has not reached yet).
    const QString& text() const { return text_; }
    const FoldedText& folded() const { return folded_; }
    // The page, from 1, whose text holds the character at offset; 0 when the pages taken in
    // from the current pagination do not reach it.
    int pageOf(qsizetype offset) const;
    // Where page `page` (from 1) begins in the text, and where its text ends.
    qsizetype pageStart(int page) const;
    qsizetype pageEnd(int page) const;
    int pagesTaken() const { return static_cast<int>(starts_.size()); }
    // Whether every page of the current pagination that exists now has been taken in.
    bool caughtUp(const ReaderState& state) const;
    // Whether the page starts are those of the current pagination (some may be missing).
    bool follows(const ReaderState& state) const;

  private:
    QString text_;
    FoldedText folded_;
    std::vector<qsizetype> starts_; // where each page taken in begins in text_
    qsizetype end_ = 0;             // where the text of the last page taken in ends
    unsigned generation_ = 0;
    bool valid_ = false;
};
