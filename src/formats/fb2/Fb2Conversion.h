#pragma once
// Turning a FictionBook book into a plain text file.
//
// A FictionBook book (.fb2) is one XML document: a description (title, authors), one or more
// bodies of sections, and pictures kept as base64 text in <binary> elements. It may come
// packed alone in a ZIP archive (.fb2.zip). Its text is read with an XML parser in the
// encoding the document declares (UTF-8 when it declares none; a byte-order mark wins):
//
// - the main body's sections in order, each title as lines of its own, each paragraph a line
//   with an empty line after it, <empty-line/> as one more empty line;
// - poems stanza by stanza, a verse to a line; epigraphs, citations and their authors as
//   paragraphs; a table a row to a line, its cells apart by a tab;
// - the bodies of footnotes and comments (a body named "notes" or "comments") after the main
//   text, so that nothing of the book is lost;
// - pictures are left out: their base64 text never reaches the book.
//
// Nothing in the file is trusted: the file and an archive's unpacked bytes are read up to a
// limit, and a document that is not well-formed XML, or not a FictionBook, is refused with
// the reason.
#include "formats/BookLook.h"
#include "formats/MarkupConversion.h"

#include <QByteArray>
#include <QString>

// The largest book read: the file, or what is unpacked from its archive.
inline constexpr qint64 MaxFb2Bytes = qint64(256) << 20;

struct Fb2Text {
    bool ok = false;
    QString text;   // the book as text, each line ending in CR LF
    QString title;  // from the description, when it gives one
    QString author; // the authors from the description, joined by ", "
    QString error;  // why the book could not be read, in words for the reader; empty when ok
    BookLook look;  // how the book sets its text (BookLook.h): runs over `text`
};

// Reads the FictionBook document (or a ZIP archive holding one) in the file.
Fb2Text ConvertFb2File(const QString& path, qint64 maxBytes = MaxFb2Bytes);

// Reads a FictionBook document, or a ZIP archive holding one, held in memory.
Fb2Text ConvertFb2Data(const QByteArray& bytes, qint64 maxBytes = MaxFb2Bytes);

// The message that tells the reader why the book could not be opened.
QString Fb2FailureMessage(const QString& book, const QString& reason);

// Reads the FictionBook book OldFileName and writes its text to NewFileName as UTF-8. An
// existing NewFileName is replaced only once the new file is complete; a book that cannot be
// read leaves it as it was. `error` holds the reason when nothing was written.
ConversionResult ConvertFromFb2(const QString& OldFileName, const QString& NewFileName);
