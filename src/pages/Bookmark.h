#pragma once
// The bookmark of the open book: the number of characters in the pages before the spread on
// show, kept in the book's per-book file, and where a listed book comes up when it is cut.
#include <QString>
#include <QtGlobal>
#include <vector>

struct ReaderState;

// The bookmark for the spread on show: the length of every page before its left page.
qint64 BookmarkOfSpread(const ReaderState& s);

// Where a pagination run brings the book up. A bookmark is a length of page strings, so it
// holds only for the page size it was placed at; a text position (0 or more) is the
// character of the text the pages are cut from, and holds at every size: the run then shows
// the spread whose pages hold it, and the bookmark is not looked at.
struct PlaceTarget {
    double bookmark = 0;
    qint64 textPosition = -1;
};

// Where the text of the spread on show begins in the text the pages were cut from; -1 when
// no spread is on show.
qint64 TextPositionOfSpread(const ReaderState& s);

// The page (from 1) whose text holds the character at position, given where the text of each
// of pageCount pages begins (in order, as ReaderState::PageStarts): a position before the
// second page is on page 1, one past the last start on the last page. 0 when there are no
// pages.
int PageHolding(const std::vector<qint64>& starts, int pageCount, qint64 position);

// The left page of the spread whose pages hold the character at position, given where the
// text of each of pageCount pages begins (in order); 1 for a position before the second page.
int SpreadHolding(const std::vector<qint64>& starts, int pageCount, qint64 position);

// Where the pagination brings the open book up: its bookmark when it is listed, else 0.
double BookmarkTarget(const ReaderState& s);

// Places the bookmark of the spread on show in the open book's per-book file. The message for
// the reader when it could not be placed (the book is not listed, or the write failed), else
// empty.
QString PlaceBookmarkOfSpread(const ReaderState& s);
