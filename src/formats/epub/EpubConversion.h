#pragma once
// Turning an EPUB book into a plain text file.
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
#include "formats/BookContents.h"
#include "formats/BookLook.h"
#include "formats/MarkupConversion.h"

#include <QByteArray>
#include <QString>

// The most bytes unpacked from one book before it is refused as a zip bomb.
inline constexpr qint64 MaxEpubUnpackedBytes = qint64(512) << 20;

struct EpubText {
    bool ok = false;
    QString text;          // the book as text, each line ending in CR LF
    QString title;         // from the package, when it gives one
    QString author;        // the authors from the package, joined by ", "
    QString error;         // why the book could not be read, in words for the reader; empty when ok
    int documents = 0;     // spine documents that were read
    int notWellFormed = 0; // of them, read by the forgiving reader of tags
    // The book's own table of contents (EpubNavigation.h), each entry placed where the text
    // of its target begins: the element its fragment names, else its document. Entries whose
    // target gives no text are left out; a book without navigation has none.
    std::vector<BookContentsEntry> contents;
    // How the book sets its text (BookLook.h): runs over `text`.
    BookLook look;
};

// Reads the EPUB book in the file.
EpubText ConvertEpubFile(const QString& path, qint64 maxUnpackedBytes = MaxEpubUnpackedBytes);

// Reads an EPUB book held in memory.
EpubText ConvertEpubData(const QByteArray& bytes, qint64 maxUnpackedBytes = MaxEpubUnpackedBytes);

// The message that tells the reader why the book could not be opened.
QString EpubFailureMessage(const QString& book, const QString& reason);

// Reads the EPUB book OldFileName and writes its text to NewFileName as UTF-8. An existing
// NewFileName is replaced only once the new file is complete; a book that cannot be read
// leaves it as it was. `error` holds the reason when nothing was written. The book's
// contents go beside the text (BookContents.h), written before it and bound to it; a book
// without contents removes the contents of an earlier text of that name.
ConversionResult ConvertFromEpub(const QString& OldFileName, const QString& NewFileName);
