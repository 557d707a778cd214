// What folvane-pages and folvane-index share: their arguments, one line of reason on stderr,
// cutting a book into pages exactly as the reader does, and writing JSON lines.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// The book and the page box it is cut for.
struct PageBoxOptions {
    QString book;
    int width = 0;  // pixels
    int height = 0; // pixels
    QString font;
    double size = 0;      // points
    bool webPage = false; // --web-page: a markup book is read as a web page
    bool look = false;    // --look: the pages are cut with the book's own look (PageLook.h)
};

// Makes `name` the prefix of every reason the tool gives, runs off-screen when there is no
// display, and lets only Qt's critical messages through (its notes about the runtime
// directory or fonts would break the promise of one line on stderr). Call before the
// application object is made.
void prepareTool(const char* name);

// Writes the reason as one line on stderr; returns the exit status 1.
int failTool(const QString& reason);

// The options, or nothing with the reason in `error`. The first bare argument is the book.
// --web-page, which takes no value, reads a markup book as a web page (MarkupConversion.h);
// --look, which takes none either, cuts the pages with the book's own look.
// With `words`, every later bare argument is added to it; without, a second one is refused.
// `usage` is the tool's usage line, given when anything is missing.
std::optional<PageBoxOptions> parsePageBoxArguments(const QStringList& args, const char* usage,
                                                    QStringList* words, QString& error);

struct CutBook {
    int pages = 0;
    int linesPerPage = 0;
    // Where the text of each page begins in the text that was cut, as the reader keeps it
    // (ReaderState::PageStarts).
    std::vector<qint64> pageStarts;
};

// Loads the book as the open command does (ReadBookAsOpened: the kind by its extension; a
// markup, EPUB, FictionBook or Kindle book converted in a temporary folder) and cuts it into
// pages for the page box, handing each page to `onPage` as it is made, numbered from 1.
// Nothing, with the reason in `error`, when the book cannot be loaded. `onText`, when given,
// gets the file that was loaded (for a converted book its text file, which lasts only as long
// as the call) and the text as it was loaded, before the pages are cut.
std::optional<CutBook>
cutBook(const PageBoxOptions& options,
        const std::function<void(int number, QString&& page)>& onPage, QString& error,
        const std::function<void(const QString& file, const QString& text)>& onText = {});

// The text as a JSON string in UTF-8. A lone surrogate, which UTF-8 cannot carry, is written
// as its \u escape so that no character is lost.
QByteArray jsonString(const QString& text);

// Writes the line and a line end on stdout.
void writeLine(const QByteArray& line);

// Flushes stdout; false when anything written did not get out.
bool flushOutput();
