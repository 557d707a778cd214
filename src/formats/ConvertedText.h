#pragma once
// A converted book in a folder (the book directory, or a tool's folder of its own): its text
// NAME.txt, read as a plain-text book, and beside it what the text keeps of the book it was
// made from, each in a file of the text's name with a suffix of its own:
//
//   NAME.txt.source    the file the text was made from (SourceFile below)
//   NAME.txt.contents  the book's own table of contents (BookContents.h)
//   NAME.txt.look      how the book sets its text (BookLook.h)
//   NAME.txt.pictures  a folder of the book's pictures and where they stand (BookPictures.h)
//
// Each of them names the text it belongs to by its length and SHA-1 and holds only for that
// text: they are written before the text, so whatever happens between the writes (a crash, a
// full disk), a text never takes what is not its own, and what a text has no more (a new
// conversion of a book without contents, look or pictures) is removed. Whatever else a book
// brings beside its text in time is one more entry of that list in ConvertedText.cpp.
//
// One text is made from one file. A conversion takes NAME.txt when nothing stands there or
// when that text was made from the same file (the same bytes), else the first free name of
// NAME-2.txt, NAME-3.txt, ...: a text made from another file is never replaced, so two books
// of the same short name both keep their texts. A NAME.txt that keeps no source (made before
// the source was kept, or a plain book of that name) is replaced only by exactly its own
// bytes, which loses nothing.
#include "formats/BookContents.h"
#include "formats/ConvertedBook.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The file a text was made from: its absolute path when converted, its size and the SHA-1 of
// its bytes. Two files are the same book when their bytes are the same, wherever they lie.
struct SourceFile {
    QString path;
    qint64 size = 0;
    QByteArray sha1; // hexadecimal
    // The language the book made from it names (ConvertedBook::language), as kept with it;
    // empty when it names none.
    QString language;

    static SourceFile of(const QString& path, const QByteArray& bytes);
    bool sameBytes(const SourceFile& other) const {
        return size == other.size && sha1 == other.sha1;
    }
};

// The file beside a text that keeps its source.
QString sourceFileOf(const QString& textPath);

// The source kept for the text file, when the text is there and its source file reads well
// and belongs to exactly that text; nothing otherwise.
std::optional<SourceFile> readSourceFile(const QString& textPath);
// The same for the text already read from the text file (as UTF-8).
std::optional<SourceFile> readSourceFile(const QString& textPath, const QString& text);
std::optional<SourceFile> readSourceFile(const QString& textPath, const TextBinding& text);

// Whether the text file was made from the file at path: its kept source has that file's bytes.
// A file that cannot be read was made into no text.
bool textMadeFrom(const QString& textPath, const QString& path);

// Where a converted text went: its path, or why it could not be written (then nothing of an
// earlier text of that name was changed).
struct WrittenText {
    QString path;
    QString failure; // a clause in words for the reader, never naming the book
};

// Writes the text of the book, converted from source, into dir as shortName.txt or the free
// name the rules above give, with what is kept beside it.
WrittenText writeConvertedText(const QString& dir, const QString& shortName,
                               const SourceFile& source, const ConvertedBook& book);
