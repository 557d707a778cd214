#pragma once
// The kinds of book file the reader opens, one entry each: the name and the extensions the
// Browse Drive filter shows it by, its MIME types (which the desktop entry and the software
// centre's metainfo claim), how its file is loaded into the rich-text control, and, for a
// kind that is read through a text made from it, the converter that makes that text first
// (the text then loads in the book's place). A new kind of book is one more entry in this
// table; the open command, the Browse Drive filter, the command-line tools, the benchmarks
// and the fuzz targets all take it from here, and a test holds the launcher and the
// packaging files to it.
//
// Extensions are written as the filter and the launcher name them: lower case, without the
// dot. They are compared whatever the letter case with what GetFileExtension gives: the text
// after the last dot, "TXT" for a file name without a dot. An extension that no entry names
// loads with the type of the book opened before.
#include "core/BookLoadType.h"
#include "formats/ConvertedBook.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Makes the text of a book from its file's bytes (ConvertedBook.h).
struct BookConverter {
    QString status; // the status line while it runs
    ConvertedBook (*convert)(const QByteArray& bytes);
    qint64 maxBytes; // the largest file it reads
};

struct BookFormat {
    QString name;           // as the Browse Drive filter names it
    QStringList extensions; // lower case, without the dot
    QStringList mimeTypes;
    BookLoadType loadType; // for the converted text when converted
    std::optional<BookConverter> converter;
    // Whether a book of this kind is shown with its own look (BookLook.h) unless the reader
    // chose otherwise for it: the kinds whose look the reader has always lost (EPUB,
    // FictionBook, Kindle), not those whose pages have always been bare text.
    bool ownLookByDefault = false;
};

// Every kind of book, in the order of the table.
const std::vector<BookFormat>& BookFormats();

// The entry that names the extension (any letter case), or nullptr.
const BookFormat* BookFormatForExtension(const QString& extension);

// The load type for an extension: the entry's, or previousType when no entry names it.
BookLoadType LoadTypeForExtension(const QString& extension, BookLoadType previousType);

// Whether a book with that extension is shown with its own look by default.
bool OwnLookByDefault(const QString& extension);

// The type filter of Browse Drive, from the table: first every kind of book at once, so a
// folder of books never looks empty, then each entry, "NAME (*.a *.b)|*.a;*.b", all joined
// by "|". (A name without a dot, also read as text, has no pattern: it is chosen by typing.)
QString BookFileFilter();
