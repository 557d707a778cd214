#pragma once
// The steps of the open command, each one a question answered or a file written, with its
// outcome handed back. The main window's open command (BookMain::OpenAndLoadABook) runs them
// in order and acts on each outcome: the bookshelf gives the book, PrepareBook finds how it
// loads and converts a book that is read through a text made from it, OfferCopyMove
// (MoveCopyForm.h) brings an outside file into the book directory, the window loads and cuts it,
// and AfterFailedLoad says what the reader is told when the load fails.
#include "core/BookLoadType.h"
#include "open/Import.h"

#include <QString>

struct ReaderState;

// The book the open command loads, once the chosen file has been looked at.
struct BookToLoad {
    QString path; // the file to load: the one chosen, or the text file made from it
    BookLoadType type = BookLoadType::RichText; // how it loads
    bool converted = false;
    bool tooLong = false; // a markup book too long to convert whole: the reader is told
    QString error;        // why the conversion failed, never naming the book; nothing was written
                          // beside an earlier text, no book opens
    QString title;        // the title and authors the book gives of itself, when converted
    QString author;
};

// The status line while the chosen file is converted, or empty when it loads as it is.
QString ConversionStatus(const QString& chosen);

// Finds how the chosen file loads, by its extension; an extension no kind of book names
// keeps previousType, the type of the book opened before. A book of a kind that is converted
// (formats/BookFormats.h) is read once, converted, and written as a text file into textDir
// with what it keeps beside it (formats/ConvertedText.h: its short name and ".txt", unless
// that name holds the text of another file), and that text file is the one to load.
BookToLoad PrepareBook(const QString& chosen, const QString& textDir, BookLoadType previousType);

// What the reader is told when the chosen file could not be converted: the one sentence of a
// book that could not be opened, naming the file, with the reason as a sentence of its own.
QString ConversionFailureMessage(const QString& chosen, const QString& error);

// The message after an import: "'story' has been copied to " and the book directory. When
// another book held the book's name there, a second line says so and where the book is now.
QString ImportedMessage(const ImportResult& imported, const QString& bookDir);

// The caption of an open book: its title on the reading list, else its path (which the
// window shows as the short name).
QString OpenBookCaption(const ReaderState& s);

// After the load of `loaded` failed: a copy the import made of `chosen` is removed again
// (the book directory keeps no useless file) and the message names the book the reader
// chose; a moved book stays in the book directory and the message says where it now is.
struct FailedLoad {
    QString path; // the open book's path from now on
    QString message;
};
FailedLoad AfterFailedLoad(const QString& chosen, const ImportResult& imported,
                           const QString& reason);

// The message for a book that could not be opened, with the reason in plain words.
QString bookNotOpenedMessage(const QString& path, const QString& reason);

// A reason given as a clause ("it holds no text") as a sentence: "It holds no text."
QString asSentence(const QString& clause);

// The sentence added to it when the book was moved into the book directory before it failed:
// the book stays there, and this says where it now is.
QString movedBookStaysMessage(const QString& path);
