#pragma once
// Turning a FictionBook book into plain text.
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
#include "formats/ConvertedBook.h"

#include <QByteArray>
#include <QString>

// The largest book read: the file, or what is unpacked from its archive.
inline constexpr qint64 MaxFb2Bytes = qint64(256) << 20;

// Reads a FictionBook document, or a ZIP archive holding one, held in memory: its text, and
// the title and authors its description gives.
ConvertedBook ConvertFromFb2(const QByteArray& bytes, qint64 maxBytes = MaxFb2Bytes);
