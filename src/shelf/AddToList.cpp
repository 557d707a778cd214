#include "shelf/AddToList.h"

#include "core/ReaderHost.h"
#include "core/ReaderState.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "shelf/PrefFiles.h"

#include <QFile>

void AddItToTheList(ReaderHost& host) {
    ReaderState& s = host.state();
    Prompts& prompts = host.prompts();

    // A path the reading list cannot hold is refused before the user types a title.
    const QString refused = unlistablePathReason(s.CurrentBookPath);
    if (!refused.isEmpty()) {
        prompts.message(refused);
        return;
    }

    // A book that names its own title (an EPUB, FictionBook or Kindle book) offers it.
    const QString offered =
        s.CurrentBookOwnTitle.isEmpty() ? GetShortName(s.CurrentBookPath) : s.CurrentBookOwnTitle;
    QString title = prompts.input(QStringLiteral("What title would you like to give this book?"),
                                  AppTitle, offered);
    if (title.isEmpty()) return;
    // The title is one line of two files; a pasted line break would split it.
    title.replace(QLatin1Char('\r'), QLatin1Char(' '));
    title.replace(QLatin1Char('\n'), QLatin1Char(' '));

    BookEntry entry;
    entry.BookPath = s.CurrentBookPath;
    entry.BookTitle = title;
    entry.BookPrefName = NewBookPrefFileName(s.ProgramDir);

    FontSetting font;
    font.name = host.displayFontName();
    font.size = static_cast<float>(host.displayFontSize());

    // The per-book file first, then the entry line: when the second step fails the first is
    // undone, so the reading list never names a file that was not made.
    QString error =
        CreatePerBookFile(s.ProgramDir, s.TempFile, entry, font, s.CurrentBookOwnAuthor);
    if (error.isEmpty()) {
        error = InsertBookEntry(s.PrefFile, s.TempFile, entry);
        if (!error.isEmpty()) QFile::remove(perBookFilePath(s.ProgramDir, entry.BookPrefName));
    }
    if (!error.isEmpty()) {
        prompts.message(error);
        return;
    }

    // Entries past LastBookIndex are left-overs of an unlisting; the new one follows the last.
    const size_t used = static_cast<size_t>(std::max(s.LastBookIndex + 1, 0));
    if (s.Books.size() > used) s.Books.resize(used);
    s.Books.push_back(entry);
    s.LastBookIndex = static_cast<int>(s.Books.size()) - 1;
    s.CurrentBookIndex = s.LastBookIndex;
    s.BookIsListed = true;

    host.ModifyUserInterface(UiChange::BookCaption, title);
    host.EnableButtons();
}
