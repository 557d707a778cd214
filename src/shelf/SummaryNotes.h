#pragma once
// What the notes dialog reads from a per-book file, and what its save writes back.
//
// A per-book file opens with seven lines found by their place, then the notes and the
// index:
//   1 Title = <title>        5 Font = <name>         Notes:
//   2 Author = <author>      6 FontSize = <size>     <note lines>
//   3 Path = <book path>     7 Bookmark = <n>        Notes End:
//   4 Preference File = <BK<n>.PRF>                  Index words: ... Index End:
// The dialog shows the title, the author and the notes, carries the font record (lines 5
// and 6) unseen through a save, and offers to clear the bookmark.
//
// Damaged files are read as far as they make sense and are never made worse:
// - the places count only up to the first section marker ("Notes:", "Notes End:",
//   "Index words:", "Index End:"), so a short file gives empty fields instead of a marker
//   taken for a title;
// - the bookmark is the bookmark line (the same line the reader's bookmark uses), which is
//   line 7 of every file the reader writes;
// - the notes end at the first line that reads like a marker a note cannot be;
// - the save writes a complete file: lines 1, 2, 5, 6 and the notes afresh, the bookmark
//   line as line 7, and every other line the old file had.
#include "core/ReaderState.h"

#include <QString>
#include <QStringList>

// What the dialog shows of one per-book file. The notes are its lines joined by "\n".
struct BookSummary {
    QString title;
    QString author;
    QString fontName;
    QString fontSize;
    qint64 bookmark = 0;
    QString notes;
};

BookSummary summaryOfLines(const QStringList& lines);

// The fields of the dialog at the time of a save.
struct SummaryEdit {
    QString title;
    QString author;
    QString fontName;
    QString fontSize;
    QString notes;
    bool clearBookmark = false;
};

// A title or author is one line of the file: line breaks in it become blanks.
QString singleLine(const QString& text);

// The notes as lines of the file: the text split at CR LF, LF and CR, every line kept, so
// an empty text is one empty line and a text ending in a line break ends in an empty line.
QStringList noteLinesOfText(const QString& notes);

// Why the notes cannot be stored as they are, naming the first line that would read as a
// marker of the file ("Notes End:", "Index words:", "Index End:", in any letter case); an
// empty text when they can.
QString unstorableNotesReason(const QString& notes);

// The lines of the per-book file after a save, from its old lines (none for a file that is
// missing or empty). entry gives the book's path and per-book file name for the lines a
// damaged file lacks.
QStringList summarySavedLines(const QStringList& old, const SummaryEdit& edit,
                              const BookEntry& entry);

// Reads the per-book file into the dialog's fields: empty fields for a path that is empty
// (no plain file name), a file that is missing or cannot be read, and for lines it lacks.
BookSummary ReadBookSummary(const QString& perBookFile);

// The file side of Save: refuses notes that cannot be stored, a per-book file name that is
// no plain file name and a file that is there but cannot be read, writing nothing; otherwise
// rewrites the per-book file of entry in one step (a missing or empty file is made whole).
// Returns an error text, empty on success.
QString SaveBookSummary(const QString& programDir, const QString& tempFile, const BookEntry& entry,
                        const SummaryEdit& edit);
