#pragma once
// Turning a Kindle book (MOBI, AZW, AZW3 / KF8) into a plain text file.
//
// The record structure of the file and its compressions are read by libmobi, which rebuilds
// the book's HTML: one document for an older MOBI book, the book's XHTML files in reading
// order for a KF8 one (the KF8 part of a book that holds both). That HTML becomes text by the
// same rules as an EPUB book's documents (formats/html/XhtmlText.h), one document after the
// other with an empty line between them.
//
// A book locked against copying (DRM) is refused, and says so; so is a file whose records
// libmobi cannot read, with its reason in plain words. The file is read up to a limit.
#include "formats/BookLook.h"
#include "formats/MarkupConversion.h"

#include <QByteArray>
#include <QString>

// The largest Kindle file read.
inline constexpr qint64 MaxMobiBytes = qint64(512) << 20;

struct MobiText {
    bool ok = false;
    QString text;   // the book as text, each line ending in CR LF
    QString title;  // from the book's own data, when it gives one
    QString author; // the same
    QString error;  // why the book could not be read, in words for the reader; empty when ok
    BookLook look;  // how the book sets its text (BookLook.h): runs over `text`
};

// Reads the Kindle book in the file.
MobiText ConvertMobiFile(const QString& path, qint64 maxBytes = MaxMobiBytes);

// Reads a Kindle book held in memory.
MobiText ConvertMobiData(const QByteArray& bytes);

// The message that tells the reader why the book could not be opened.
QString MobiFailureMessage(const QString& book, const QString& reason);

// Reads the Kindle book OldFileName and writes its text to NewFileName as UTF-8. An existing
// NewFileName is replaced only once the new file is complete; a book that cannot be read
// leaves it as it was. `error` holds the reason when nothing was written.
ConversionResult ConvertFromMobi(const QString& OldFileName, const QString& NewFileName);
