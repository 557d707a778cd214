#pragma once
// The kinds of book file the reader opens, one entry each: the extensions that name it, how
// its file is loaded into the rich-text control, and, for a kind that is read through a text
// made from it, the converter that writes that text file first (the file then loads in the
// book's place). A new kind of book is one more entry in this table; the open command, the
// command-line tools, the benchmarks and the fuzz targets all pick their loader from it.
//
// Extensions are compared as GetFileExtension gives them: upper case, without the dot, and
// "TXT" for a file name without a dot. An extension that no entry names loads with the type
// of the book opened before.
#include "core/BookLoadType.h"
#include "formats/MarkupConversion.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Writes the text of the book OldFileName to the plain-text file NewFileName.
struct BookConverter {
    QString status; // the status line while it runs
    ConversionResult (*convert)(const QString& OldFileName, const QString& NewFileName);
    // What the reader is told when the book could not be converted, from the reason the
    // conversion gave.
    QString (*failureMessage)(const QString& book, const QString& reason);
};

enum class BookKind { PlainText, RichText, Markup, Epub, FictionBook, Kindle };

struct BookFormat {
    BookKind kind;
    QStringList extensions;
    BookLoadType loadType; // for the converted text when converted
    std::optional<BookConverter> converter;
};

// Every kind of book, in the order of the table.
const std::vector<BookFormat>& BookFormats();

// The entry that names the extension, or nullptr.
const BookFormat* BookFormatForExtension(const QString& extension);

// The load type for an extension: the entry's, or previousType when no entry names it.
BookLoadType LoadTypeForExtension(const QString& extension, BookLoadType previousType);

// Whether the extension names a markup book (".html", ".htm", ".pcgi"), or an EPUB book.
bool IsMarkupExtension(const QString& extension);
bool IsEpubExtension(const QString& extension);
