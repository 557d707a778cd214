#pragma once
// What every converter of a book hands back: the book read from its bytes, as the text the
// reader reads and what the book brings beside that text. A converter is "bytes -> this";
// reading the file and writing the text into a folder are done once for all of them
// (ConvertedText.h), so a new kind of book, or a new thing a book brings beside its text,
// touches the converters and this struct, not the open command.
#include "formats/BookContents.h"
#include "formats/BookLook.h"
#include "formats/BookPictures.h"

#include <QString>
#include <QStringList>
#include <vector>

// A language tag as a book gives it, trimmed; empty when it is none a tag can be (ASCII
// letters, digits, "-" and "_", at most 35 characters, beginning with a language of two or
// three letters: "English" is none) or says no language in particular ("und", "mul", "zxx").
QString languageTag(const QString& given);

struct ConvertedBook {
    QString text;        // the book as text, each line ending in CR LF
    QString title;       // the book's own title, when it gives one
    QStringList authors; // its own authors, when it gives them
    // The language the book says it is in, as a tag the way it gives it ("de-CH", "en_US",
    // "ru"); empty when it names none (languageTag).
    QString language;
    // Its own table of contents, each entry placed where its text begins; empty when the
    // book has none (its headings are then found in the text when it is opened).
    std::vector<BookContentsEntry> contents;
    // How the book sets its text (BookLook.h): runs over `text`; none when it gives none.
    BookLook look;
    // Its pictures (BookPictures.h), each placed in `text`; none when it shows none.
    std::vector<BookPicture> pictures;
    bool tooLong = false;  // a markup book of more lines than are converted: the rest is left
    int documents = 0;     // the documents the text was read from (an EPUB book's spine)
    int notWellFormed = 0; // of them, read by the forgiving reader of tags
    // Why the book could not be read, in words for the reader, as a clause that never names
    // the file ("it holds no text"); empty when the book was read.
    QString failure;

    bool ok() const { return failure.isEmpty(); }
    // The authors as one line, as the bookshelf shows them.
    QString author() const { return authors.join(QStringLiteral(", ")); }

    static ConvertedBook failed(const QString& reason) {
        ConvertedBook book;
        book.failure = reason;
        return book;
    }
};
