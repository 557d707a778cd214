#pragma once
// The state every window of the reader shares for one run. It is owned by main() and
// handed by reference to each window; nothing in it outlives the run.
#include "core/BookLoadType.h"

#include <QString>
#include <QtGlobal>
#include <vector>

struct BookEntry {
    QString BookPath;     // full path of the book file
    QString BookTitle;    // title shown on the bookshelf
    QString BookPrefName; // per-book preference file, relative to ProgramDir
};

struct ReaderState {
    // Program paths, fixed at start-up.
    QString ProgramDir; // current directory at start, with a trailing separator
    QString BookDir;    // ProgramDir + "books/"
    QString LayoutFile; // ProgramDir + "LayOut.prf"
    QString PrefFile;   // ProgramDir + "Book.prf"
    QString TempFile;   // ProgramDir + "temp.tmp"
    // Book.prf is there but could not be read: the reader has been told, and the font save
    // leaves the file alone for the rest of the run.
    bool PrefFileUnreadable = false;

    // Reading list: read from Book.prf whenever the bookshelf opens. It grows as needed.
    std::vector<BookEntry> Books;
    int LastBookIndex = 0;    // index of the last used entry; -1 when the list is empty
    int CurrentBookIndex = 0; // entry of the open book when it is listed

    // The open book.
    QString CurrentBookPath;
    // The title and authors the open book gives of itself (a converted EPUB, FictionBook or
    // Kindle book), offered when it is added to the reading list; empty otherwise.
    QString CurrentBookOwnTitle;
    QString CurrentBookOwnAuthor;
    BookLoadType BookFileType = BookLoadType::RichText;
    bool BookIsOpen = false;
    bool BookIsListed = false;
    bool OpenedUnlisted = false;

    // The pages of the open book. Pages grows as the pagination needs; entries past
    // PageCount may hold old texts and are never read.
    std::vector<QString> Pages;
    int PageCount = 0;
    // Beside each page, where its text begins in the text the pages were cut from (the
    // rich-text control's text): what keeps a place in the book whatever the page size.
    std::vector<qint64> PageStarts;
    // Counts the paginations and closes of the book: whatever was worked out from the pages
    // (the index's upper-cased copies) holds only while it stays the same. Within one count
    // pages are only ever added after the last.
    unsigned PagesGeneration = 0;
    int CurrentPage = 0; // left page of the spread on show (odd), 0 when none
    int LinesPerPage = 0;
    bool DisplayBusy = false;
};

// The reading-list entry CurrentBookIndex names, or null when it lies outside the list.
// Whether the open book is listed at all is BookIsListed's to say.
inline const BookEntry* CurrentBookEntry(const ReaderState& s) {
    if (s.CurrentBookIndex < 0 || static_cast<size_t>(s.CurrentBookIndex) >= s.Books.size())
        return nullptr;
    return &s.Books[static_cast<size_t>(s.CurrentBookIndex)];
}
