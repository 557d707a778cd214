#pragma once
// A book handed to the reader from outside the bookshelf: named on the command line, dropped
// on the window, or passed on by a second start of the reader. It opens as a file picked with
// Browse Drive does, except that a book already on the reading list opens as that listed book.
#include "core/ReaderState.h"

#include <QString>
#include <vector>

// The entry of the reading list that holds the book at path: the same file, or the file the
// list holds after an earlier move or copy into the book directory, or, for a book that is
// converted, the text that was made from this very file (its bytes; formats/ConvertedText.h),
// never one made from another book of the same name. -1 when no entry holds it.
int ListedEntryFor(const std::vector<BookEntry>& books, const QString& bookDir,
                   const QString& path);

// Why the file at path cannot be opened as a book before anything is asked or written (it is
// missing, a folder, not a regular file, unreadable or empty), as the reader's message; empty
// when it can be tried.
QString OutsideBookRefusal(const QString& path);
