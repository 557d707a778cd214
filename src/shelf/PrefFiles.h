#pragma once
// The two kinds of preference file and every rule that reads or rewrites them.
//
// Book.prf (the global file):       BK<n>.PRF (one per listed book):
//   Font = <name>                      Title = <title>
//   Font size =<size>                  Author = <author>
//   ... (any lines, kept as they are)  Path = <book path>
//   Books in list:                     Preference File = BK<n>.PRF
//   <path>-792ff-<BK<n>.PRF>-792ff-<title>   Font = <name>
//   ...                                FontSize = <size>
//   End of book list.                  Bookmark = 0
//                                      Notes:  ...  Notes End:
//                                      Index words:  ...  Index End:
//
// The pure functions work on lines; the file functions read a file, change its lines and
// write it back in one step (replaceFileLines), returning an error text or an empty text.
// None of them ever drops a line the user had: damaged files are read as far as they make
// sense and are never made worse by a rewrite.
#include "core/ReaderState.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

inline const QString BooksInListMarker = QStringLiteral("Books in list:");
inline const QString EndOfBookListMarker = QStringLiteral("End of book list.");
inline const QString NotesMarker = QStringLiteral("Notes:");
inline const QString NotesEndMarker = QStringLiteral("Notes End:");
inline const QString IndexWordsMarker = QStringLiteral("Index words:");
inline const QString IndexEndMarker = QStringLiteral("Index End:");
inline const QString EntrySeparator = QStringLiteral("-792ff-");

// ---- Line rules -------------------------------------------------------------------------

// A line matches a marker when both, in upper case, are equal; nothing is trimmed.
bool matchesMarker(const QString& line, const QString& marker);

// Removes leading and trailing blanks (spaces only, as the files are written).
QString trimBlanks(const QString& text);

// The value of a line: the text after its first "=", blanks removed; without "=", the
// whole line with blanks removed.
QString valueOfLine(const QString& line);

// The entry line of a reading-list entry: path, separator, per-book file name, separator,
// title, nothing trimmed.
QString formatEntryLine(const BookEntry& entry);

// Takes an entry line apart at its first two separators and trims the three fields. A line
// with fewer than two separators is no entry: nothing.
std::optional<BookEntry> parseEntryLine(const QString& line);

// Why a book path cannot be put on the reading list, or an empty text when it can. A path
// that holds the separator would be read back cut short; one that holds a line break
// would split its entry line in two.
QString unlistablePathReason(const QString& path);

// ---- Font lines of Book.prf ---------------------------------------------------------------

struct FontSetting {
    QString name;
    float size = 0;
};

// The size as the shortest decimal text of a single-precision number, "." as separator:
// 8.25, 10, 12.5.
QString fontSizeText(float size);

// Reads a size written by fontSizeText; "," is taken as the decimal separator too.
std::optional<float> parseFontSize(const QString& text);

// The display font held by lines 1 and 2, or nothing when they hold no usable font: fewer
// than two lines, an empty name, the word Default, or a size that is no number, rounds to
// less than 1 point or is larger than 1638 points.
std::optional<FontSetting> fontOfPrefLines(const QStringList& lines);

// "Font = <name>" and "Font size =<size>".
QStringList fontLines(const FontSetting& font);

// The lines with their first two replaced by the font lines and every other line kept. A
// reading-list marker never counts as a font line: in a damaged file whose marker sits in
// line 1 or 2, the font lines go in before it and the marker stays.
QStringList withFontLines(const QStringList& lines, const FontSetting& font);

// The four lines of a new Book.prf with the given font, and those written by the bookshelf
// when it finds no Book.prf ("Font = Default", "Font size = Default", the two markers).
QStringList newPrefFileLines(const FontSetting& font);
QStringList defaultPrefFileLines();

// ---- Reading list of Book.prf -------------------------------------------------------------

// The entries between "Books in list:" and "End of book list.", in file order. No begin
// marker gives no entries; no end marker, the entries up to the end of the file. Lines
// that are no entry are skipped here and kept by every rewrite. The list has no size limit.
std::vector<BookEntry> entriesOfPrefLines(const QStringList& lines);

// Full rewrite: the lines up to and including "Books in list:" as they were, one entry line
// per entry in table order, the lines of the old list that are no entry (kept as they were),
// then the end line and any lines that followed the old end line. A file without a begin
// marker keeps all its lines and gets the markers and the list appended.
QStringList withBookList(const QStringList& lines, const std::vector<BookEntry>& entries);

// Insertion: every line kept as it was, the new entry line put just before the end line
// (whose letter case is kept). Missing markers are appended rather than lines dropped.
QStringList withEntryInserted(const QStringList& lines, const BookEntry& entry);

// Replacement: the first entry line of the list whose per-book file name equals
// entry.BookPrefName (letter case aside) is written afresh from entry; every other line is
// kept. found tells whether such a line was there.
QStringList withEntryReplaced(const QStringList& lines, const BookEntry& entry, bool* found);

// ---- Book.prf on disk ---------------------------------------------------------------------

struct BookListLoad {
    std::vector<BookEntry> entries;
    QString error;           // a file that could not be read or created; the list is then empty
    bool unreadable = false; // Book.prf is there but cannot be read; nothing was written
};

// The list load of the bookshelf: when there is no Book.prf (or an empty one) it is created
// with the default lines and the list is empty. One that is there but cannot be read (no
// permission, a directory, a pipe, no text) is never written over.
BookListLoad LoadBookList(const QString& prefFile, const QString& tempFile);

// What the reader is told, once a run, when Book.prf is there but cannot be read.
QString prefFileUnreadableMessage(const QString& error);

// Unlisting: the full rewrite of the reading list.
QString SaveBookList(const QString& prefFile, const QString& tempFile,
                     const std::vector<BookEntry>& entries);

// Adding: inserts the entry's line. Refuses a path that cannot be listed (nothing written).
// When there is no Book.prf it is created with the default lines first; one that cannot be
// read gives an error and is left as it is (so for every rewrite of the list).
QString InsertBookEntry(const QString& prefFile, const QString& tempFile, const BookEntry& entry);

// Summary save: writes the entry line of entry.BookPrefName afresh. Nothing is written
// when Book.prf is not readable or has no such line (found then tells false).
QString ReplaceBookEntry(const QString& prefFile, const QString& tempFile, const BookEntry& entry,
                         bool* found = nullptr);

// The display font held by Book.prf; nothing when it is not readable or holds no usable
// font (the reader then keeps its design font).
std::optional<FontSetting> ReadFontLines(const QString& prefFile);

// Creates Book.prf with the font lines and the two markers.
QString CreatePrefFile(const QString& prefFile, const QString& tempFile, const FontSetting& font);

// The font save: rewrites the two font lines and keeps every other line; creates the file
// when there is none.
QString SaveFontLines(const QString& prefFile, const QString& tempFile, const FontSetting& font);

// ---- Per-book files -----------------------------------------------------------------------

// The per-book file of a reading-list entry: programDir followed by prefName. Empty when
// prefName is not a plain file name (empty, ".", "..", or holding a directory separator):
// a damaged Book.prf must never make the reader read, write or delete a file elsewhere.
QString perBookFilePath(const QString& programDir, const QString& prefName);

// The first of BK0.PRF, BK1.PRF, ... that is not readable in programDir and holds nothing
// that could be lost (see FileIsAbsent). Creates nothing.
QString NewBookPrefFileName(const QString& programDir);

// The eleven lines of a new per-book file; author: the book's author, when known.
QStringList newPerBookLines(const BookEntry& entry, const FontSetting& font,
                            const QString& author = QString());

// Creates (or overwrites) the per-book file programDir + entry.BookPrefName.
QString CreatePerBookFile(const QString& programDir, const QString& tempFile,
                          const BookEntry& entry, const FontSetting& font,
                          const QString& author = QString());

// The first line of the notes or index sections ("Notes:", "Notes End:", "Index words:",
// "Index End:"), or the number of lines when there is none: the lines above it are the ones
// found by their place.
qsizetype firstSectionMarker(const QStringList& lines);

// The bookmark line: the first line before the notes (or any later marker) whose text,
// without leading blanks and in upper case, starts with "BOOKMARK =". -1 when there is none.
int bookmarkLineIndex(const QStringList& lines);

// The whole number at the start of a bookmark value; 0 when the value does not begin with
// a digit or the number does not fit 32 bits.
qint64 bookmarkOfValue(const QString& value);

// The bookmark held by the lines, 0 when none.
qint64 bookmarkOfLines(const QStringList& lines);

// The lines with "BookMark = <value>" in place of the bookmark line. A file without one
// gets it in its proper place, as line 7: just before "Notes:" when that comes earlier,
// else after line 6, or at the end of a shorter file. No other line changes.
QStringList withBookmark(const QStringList& lines, qint64 value);

// The bookmark of entry bookNumber of state.Books, 0 when the index is out of range, the
// per-book file is not readable or holds no bookmark.
double GetBookMark(const ReaderState& state, int bookNumber);

// Writes the bookmark into a per-book file (the file side of placing a bookmark). The
// caller tests FileIsReadable first; a file that cannot be read gives an error text.
QString PlaceBookMark(const QString& perBookFile, const QString& tempFile, qint64 value);
