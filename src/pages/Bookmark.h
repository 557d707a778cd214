#pragma once
// The bookmark of the open book: the number of characters in the pages before the spread on
// show, kept in the book's per-book file, and where a listed book comes up when it is cut.
#include <QString>
#include <QtGlobal>

struct ReaderState;

// The bookmark for the spread on show: the length of every page before its left page.
qint64 BookmarkOfSpread(const ReaderState& s);

// Where the pagination brings the open book up: its bookmark when it is listed, else 0.
double BookmarkTarget(const ReaderState& s);

// Places the bookmark of the spread on show in the open book's per-book file. The message for
// the reader when it could not be placed (the book is not listed, or the write failed), else
// empty.
QString PlaceBookmarkOfSpread(const ReaderState& s);
