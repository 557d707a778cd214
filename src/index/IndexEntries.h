#pragma once
// The text rules of the word index, with no window in sight.
//
// An index entry is one line of the index list: the word exactly as the reader gave it,
// " - ", and the pages of the current pagination on which it stands, consecutive pages
// written as a range: "cat - 3-5, 9-10, 12". The list holds nothing else: a word and its
// pages are always read back from the entry text. A word may itself hold a hyphen or even
// " - " ("well-known", "Anna - Pavlovna"); a page list never holds " - ", so an entry is
// taken apart at its last " - ".
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

inline const QString EntrySeparatorText = QStringLiteral(" - ");

// The page list of ascending page numbers: groups of consecutive pages joined by ", ", a
// group of one page as that page, a longer one as first-last ("2, 7-8"). Empty for none.
QString pageListText(const std::vector<int>& pages);

// The entry text of a word found on these pages: word, " - ", page list.
QString entryText(const QString& word, const std::vector<int>& pages);

// The word of an entry: the text before its last " - ", spaces removed at both ends.
// Nothing when the entry holds no " - "; an empty text when only spaces stand before it.
std::optional<QString> wordOfEntry(const QString& entry);

// The lines of the "Go to:" list for an entry: the first page of each group of its page
// list, in order. An entry without pages gives one empty line; one without " - " none.
QStringList firstPagesOfEntry(const QString& entry);

// The left page of the spread that shows page p: 1 for page 1, p when p is odd, p - 1 when
// it is even. 0 when the line is no positive whole number (nothing to show).
int spreadForListedPage(const QString& line);

// Sorted place in the index list: letter case aside, then as written.
bool entryLess(const QString& a, const QString& b);

// The word offered for the index from a double-click in a page: the selected text with
// spaces removed at both ends and trailing characters that are no ASCII letter or digit
// dropped ("example," gives "example"). Empty when nothing is left.
QString wordFromPageSelection(const QString& selected);

// ---- The index section of a per-book file -------------------------------------------------
//
//   ... Notes:  ...  Notes End:
//   Index words:
//   <one word a line>
//   Index End:
//
// The section is looked for only after the notes' end line, so a note that reads
// "Index words:" is never taken for it. Markers match letter case aside.

// The stored words: the lines after "Index words:" up to "Index End:" or the end of the
// file. No section gives no words.
QStringList indexWordsOfLines(const QStringList& lines);

// The lines of a per-book file whose index section holds these words: every line up to and
// including "Index words:" kept, the words, "Index End:"; whatever followed the old section
// is dropped. A file without the section gets "Index words:" appended (after every line it
// has). Nothing (no change allowed) for a file of fewer than two lines.
std::optional<QStringList> withIndexWords(const QStringList& lines, const QStringList& words);

// ---- On disk ------------------------------------------------------------------------------

// The stored words of a per-book file; none when it cannot be read.
QStringList LoadIndexWords(const QString& perBookFile);

// Rewrites the index section of a per-book file through tempFile in one step. Returns an
// error text, or an empty text on success. A file that cannot be read, or holds fewer
// than two lines, is left as it is and gives an error text.
QString SaveIndexWords(const QString& perBookFile, const QString& tempFile,
                       const QStringList& words);
