#pragma once
// The contents of a plain text: the chapters a reader would look for, found in the text itself.
//
// A heading is a short line that stands alone between blank lines and reads as one: a word
// such as BOOK, PART, CHAPTER or VOLUME (in capitals or in title case) followed by its number
// in digits, roman numerals or words ("CHAPTER XII", "Book One", "BOOK FIRST"), or an ordinal
// before the word ("FIRST EPILOGUE"), or a bare PROLOGUE or EPILOGUE; a title may follow after
// ':', '.', ' - ' or a dash ("BOOK ONE: 1805"). A line of capitals standing right below such
// a heading is its title. Where a book has no numbered headings, lines of capitals set off by
// at least two blank lines above, each followed by a good stretch of text, are its headings.
//
// Two safeguards keep noise out. A table of contents at the start of a book is a run of
// headings with nothing but blank lines between them; of such a run only its tail is kept,
// the headings that lead into the text below it (a BOOK above its first CHAPTER), so every
// chapter is listed once, where its text begins.
// And contents are offered only when the headings make a sequence: at least three numbered
// headings, nearly all numbered one after the other within their kind (the count of a kind
// may start again at 1 after a heading of a higher kind), or at least three headings of
// capitals; a letter with two lines of capitals, or a poem, gets none.
#include <QString>
#include <vector>

struct ContentsEntry {
    int level = 1;     // 1 for the top level (BOOK in a book of books and chapters), 2 below it...
    QString title;     // the heading as it stands in the text, white space made single
    qint64 offset = 0; // the heading's first character in the text
};

// The headings of the text in their order, or none when they do not make a sequence.
std::vector<ContentsEntry> findHeadings(const QString& text);

// The contents of a book's text as the pagination reads it: findHeadings, with each offset
// moved to the same character in paginationSource(text) (a short text has its runs of line
// feeds made single there).
std::vector<ContentsEntry> contentsOf(const QString& text);

// The contents of the book file at textPath whose text is `text`: the contents kept beside
// it (formats/BookContents.h: a converted book's own table of contents), else contentsOf.
std::vector<ContentsEntry> contentsOfBook(const QString& textPath, const QString& text);

// Where the character at `offset` of the text lands in paginationSource(text).
qint64 paginationOffset(const QString& text, qint64 offset);
