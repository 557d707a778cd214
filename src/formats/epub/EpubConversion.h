#pragma once
// Turning an EPUB book into plain text.
//
// An EPUB book is a ZIP archive. Its META-INF/container.xml names the package document,
// which lists the book's files (the manifest), its title and authors, and the order in which
// its documents are read (the spine). Each document of the spine is XHTML and becomes text
// by the rules of XhtmlText.h; the documents follow one another with an empty line between
// them. The title and the authors, when the package gives them, are the first lines, unless
// the book's first page of text (its first document that gives text) holds them already in
// its first lines: the title as whole lines, each author anywhere, compared word by word
// whatever the case, white space and punctuation. Then they are not written twice.
//
// The spine may mark documents as not part of the reading order (linear="no": notes,
// answers, pop-ups). They are not left out: they follow the linear documents, in spine
// order, so that nothing of the book is lost.
//
// Nothing in the archive is trusted. The archive is read in memory and never unpacked to
// disk; every name the book gives is taken relative to the archive's root and must stay
// inside it; the bytes unpacked for one book are counted as they come out of the
// decompressor and the book is refused once they pass a limit, whatever sizes the archive
// claims.
#include "formats/ConvertedBook.h"

#include <QByteArray>
#include <QString>

// The most bytes unpacked from one book before it is refused as a zip bomb.
inline constexpr qint64 MaxEpubUnpackedBytes = qint64(512) << 20;

// The largest EPUB file read.
inline constexpr qint64 MaxEpubBytes = qint64(512) << 20;

// Reads the EPUB book held in memory: its text, title and authors from the package, and its
// own table of contents (EpubNavigation.h), each entry placed where the text of its target
// begins: the element its fragment names, else its document. Entries whose target gives no
// text are left out; a book without navigation has none. documents counts the spine
// documents read, notWellFormed those of them read by the forgiving reader of tags.
ConvertedBook ConvertFromEpub(const QByteArray& bytes,
                              qint64 maxUnpackedBytes = MaxEpubUnpackedBytes);
