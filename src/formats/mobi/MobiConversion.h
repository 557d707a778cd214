#pragma once
// Turning a Kindle book (MOBI, AZW, AZW3 / KF8) into plain text.
//
// The record structure of the file and its compressions are read by libmobi, which rebuilds
// the book's HTML: one document for an older MOBI book, the book's XHTML files in reading
// order for a KF8 one (the KF8 part of a book that holds both). That HTML becomes text by the
// same rules as an EPUB book's documents (formats/html/XhtmlText.h), one document after the
// other with an empty line between them.
//
// A book locked against copying (DRM) is refused, and says so; so is a file whose records
// libmobi cannot read, with its reason in plain words. The file is read up to a limit.
#include "formats/ConvertedBook.h"

#include <QByteArray>
#include <QString>

// The largest Kindle file read.
inline constexpr qint64 MaxMobiBytes = qint64(512) << 20;

// Reads a Kindle book held in memory: its text, and the title and author its own data gives.
ConvertedBook ConvertFromMobi(const QByteArray& bytes);
