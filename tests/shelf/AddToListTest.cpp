/*
 * Checks that AddItToTheList puts the open book on the reading list. Each test builds an Adding,
 * scripts the prompts it expects, makes the call and then compares the files on disk and the
 * reader's state in memory. A successful call creates a per-book BK file, adds an entry to
 * Book.prf and updates the list in memory; a refused or failed one leaves all three as they were.
 * The last test opens the bookshelf on the result, to show that it reads back what was written.
 */
#include "shelf/AddToList.h"
#include "support/TestFiles.h"

#include "BookshelfDriver.h"
#include "shelf/BookListForm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QString S(const char* utf8) {
    return QString::fromUtf8(utf8);
}

const QString TitlePrompt = S("What title would you like to give this book?");

// A reader with a book open that is not on the reading list, which holds one book.
struct Adding {
    // Members are built in this order: dir reads from host, and book is made from dir, so host has
    // to come first.
    FakeHost host;
    QString dir = host.s.ProgramDir;
    // The name has a dot inside, which shows that only the last suffix is dropped for the offered
    // title: "Moby.Dick".
    QString book = dir + S("books/Moby.Dick.txt");
    // The unusual capitals in the two marker lines and the extra line "mine" must survive the
    // adding untouched.
    QByteArray prefBefore = "Font = Arial\r\nFont size =10\r\nmine\r\nBOOKS IN LIST:\r\n"
                            "/b/a.txt-792ff-BK0.PRF-792ff-Alpha\r\nend of book list.\r\n";
    // Book.prf and the list in memory have to agree. BK0.PRF has content and so counts as taken,
    // which makes BK1.PRF the next free name.
    Adding() {
        writeBytes(host.s.PrefFile, prefBefore);
        writeBytes(dir + S("BK0.PRF"), "Title = Alpha\r\n");
        host.s.Books = {BookEntry{S("/b/a.txt"), S("Alpha"), S("BK0.PRF")}};
        host.s.LastBookIndex = 0;
        host.s.CurrentBookPath = book;
        host.s.BookIsOpen = true;
        host.s.BookIsListed = false;
        host.s.OpenedUnlisted = true;
    }
};

} // namespace

TEST(AddToList, WritesTheEntryAndThePerBookFile) {
    Adding t;
    t.host.scripted.expectInputWithDefault(TitlePrompt, S("Moby.Dick"), S(" Moby Dick "));
    AddItToTheList(t.host);
    EXPECT_TRUE(t.host.scripted.done());

    // Path, per-book file name and title are joined by -792ff-. The blanks around the title are
    // kept as typed, and the entry goes in just before the end marker.
    const QByteArray entry = t.book.toUtf8() + "-792ff-BK1.PRF-792ff- Moby Dick \r\n";
    EXPECT_EQ(readBytes(t.host.s.PrefFile),
              "Font = Arial\r\nFont size =10\r\nmine\r\nBOOKS IN LIST:\r\n"
              "/b/a.txt-792ff-BK0.PRF-792ff-Alpha\r\n" +
                  entry + "end of book list.\r\n");
    // Two blanks follow "Title =": one belongs to the label, the other to the title.
    EXPECT_EQ(readBytes(t.dir + S("BK1.PRF")),
              "Title =  Moby Dick \r\nAuthor = \r\nPath = " + t.book.toUtf8() +
                  "\r\nPreference File = BK1.PRF\r\nFont = DejaVu Sans\r\nFontSize = 10.5\r\n"
                  "Bookmark = 0\r\nNotes:\r\nNotes End:\r\nIndex words:\r\nIndex End:\r\n");
    EXPECT_FALSE(QFileInfo::exists(t.host.s.TempFile));

    const ReaderState& s = t.host.s;
    ASSERT_EQ(s.Books.size(), 2u);
    EXPECT_EQ(s.Books[1].BookPath, t.book);
    EXPECT_EQ(s.Books[1].BookTitle, S(" Moby Dick "));
    EXPECT_EQ(s.Books[1].BookPrefName, S("BK1.PRF"));
    // LastBookIndex is the highest index in the list, so two entries give 1.
    EXPECT_EQ(s.LastBookIndex, 1);
    EXPECT_EQ(s.CurrentBookIndex, 1);
    EXPECT_TRUE(s.BookIsListed);
    // Adding the book does not clear this flag; it still says how the book was opened.
    EXPECT_TRUE(s.OpenedUnlisted);
    ASSERT_EQ(t.host.modified.size(), 1u);
    EXPECT_EQ(t.host.modified[0].first, UiChange::BookCaption);
    EXPECT_EQ(t.host.modified[0].second, S(" Moby Dick "));
    EXPECT_EQ(t.host.enableButtonsCalls, 1);
}

// A converted book that gives its own title and authors: the title is offered instead of the
// file's short name, and the authors go to the author line, as one line.
TEST(AddToList, ABookThatNamesItselfOffersItsTitleAndAuthor) {
    Adding t;
    t.host.s.CurrentBookOwnTitle = S("Moby-Dick; or, The Whale");
    t.host.s.CurrentBookOwnAuthor = S("Herman Melville,\r\nAnon");
    t.host.scripted.expectInputWithDefault(TitlePrompt, S("Moby-Dick; or, The Whale"),
                                           S("Moby-Dick"));
    AddItToTheList(t.host);
    EXPECT_TRUE(t.host.scripted.done());
    // Splitting at LF leaves the CR at the end of each piece. The CR and the LF between the two
    // authors each become a blank, hence the two blanks in the author line.
    const QList<QByteArray> lines = readBytes(t.dir + S("BK1.PRF")).split('\n');
    ASSERT_GT(lines.size(), 2);
    EXPECT_EQ(lines[0], "Title = Moby-Dick\r");
    EXPECT_EQ(lines[1], "Author = Herman Melville,  Anon\r");
}

// An empty answer stops the adding before anything is written, and the toolbar is not refreshed.
TEST(AddToList, EmptyTitleChangesNothing) {
    Adding t;
    t.host.scripted.expectInput(TitlePrompt, QString());
    AddItToTheList(t.host);
    EXPECT_EQ(readBytes(t.host.s.PrefFile), t.prefBefore);
    EXPECT_FALSE(QFileInfo::exists(t.dir + S("BK1.PRF")));
    EXPECT_FALSE(t.host.s.BookIsListed);
    EXPECT_EQ(t.host.s.Books.size(), 1u);
    EXPECT_TRUE(t.host.modified.empty());
    EXPECT_EQ(t.host.enableButtonsCalls, 0);
}

// The separator inside a path would make the entry split at the wrong place when it is read. The
// script holds no title question, because the refusal comes before it.
TEST(AddToList, PathHoldingTheSeparatorIsRefused) {
    Adding t;
    t.host.s.CurrentBookPath = t.dir + S("books/odd-792ff-name.txt");
    t.host.scripted.expectMessage(
        S("The path of this book contains \"-792ff-\".\rA book whose path contains this text "
          "cannot be added to the reading list."));
    AddItToTheList(t.host);
    EXPECT_TRUE(t.host.scripted.done());
    EXPECT_EQ(readBytes(t.host.s.PrefFile), t.prefBefore);
    EXPECT_FALSE(QFileInfo::exists(t.dir + S("BK1.PRF")));
    EXPECT_FALSE(t.host.s.BookIsListed);
}

// BK0.PRF has content, so the search passes it and stops at the empty BK1.PRF. BK2.PRF must keep
// its content.
TEST(AddToList, ReusesTheLowestFreePerBookFileName) {
    Adding t;
    writeBytes(t.dir + S("BK2.PRF"), "Title = Two\r\n");
    writeBytes(t.dir + S("BK1.PRF"), ""); // empty: counts as free and is overwritten
    t.host.scripted.expectInput(TitlePrompt, S("Moby"));
    AddItToTheList(t.host);
    EXPECT_EQ(t.host.s.Books.back().BookPrefName, S("BK1.PRF"));
    EXPECT_TRUE(readBytes(t.dir + S("BK1.PRF")).startsWith("Title = Moby\r\n"));
    EXPECT_EQ(readBytes(t.dir + S("BK2.PRF")), QByteArray("Title = Two\r\n"));
}

TEST(AddToList, MissingBookPrfIsCreatedWithTheEntry) {
    Adding t;
    QFile::remove(t.host.s.PrefFile);
    t.host.s.Books.clear();
    // With no books the index 0 is out of step with the list. The new index must come from the
    // list itself, since 0 + 1 would give 1 for the only entry.
    t.host.s.LastBookIndex = 0; // as at start-up, before the bookshelf was ever shown
    QFile::remove(t.dir + S("BK0.PRF"));
    t.host.scripted.expectInput(TitlePrompt, S("Moby"));
    AddItToTheList(t.host);
    EXPECT_EQ(readBytes(t.host.s.PrefFile),
              "Font = Default\r\nFont size = Default\r\nBooks in list:\r\n" + t.book.toUtf8() +
                  "-792ff-BK0.PRF-792ff-Moby\r\nEnd of book list.\r\n");
    EXPECT_EQ(t.host.s.CurrentBookIndex, 0);
    EXPECT_EQ(t.host.s.LastBookIndex, 0);
    EXPECT_EQ(t.host.s.Books.size(), 1u);
}

TEST(AddToList, FailedWriteIsReportedAndLeavesNoTrace) {
    Adding t;
    // The scratch file cannot be created, so the first write fails. The message names BK1.PRF,
    // which shows that the per-book file is written before Book.prf.
    t.host.s.TempFile = t.dir + S("no-such-dir/temp.tmp");
    t.host.scripted.expectInput(TitlePrompt, S("Moby"))
        .expectMessage(S("The file %1 could not be written: No such file or directory.")
                           .arg(t.dir + S("BK1.PRF")));
    AddItToTheList(t.host);
    EXPECT_TRUE(t.host.scripted.done());
    EXPECT_EQ(readBytes(t.host.s.PrefFile), t.prefBefore);
    EXPECT_FALSE(QFileInfo::exists(t.dir + S("BK1.PRF")));
    EXPECT_FALSE(t.host.s.BookIsListed);
    EXPECT_EQ(t.host.s.Books.size(), 1u);
}

// Both files hold one item per line, so a line break in a title would cut an entry in two. CR and
// LF each become a blank.
TEST(AddToList, TitleLineBreaksCannotSplitTheFiles) {
    Adding t;
    t.host.scripted.expectInput(TitlePrompt, S("Two\r\nLines"));
    AddItToTheList(t.host);
    EXPECT_EQ(t.host.s.Books.back().BookTitle, S("Two  Lines"));
    EXPECT_TRUE(readBytes(t.dir + S("BK1.PRF")).startsWith("Title = Two  Lines\r\nAuthor = \r\n"));
}

TEST(AddToList, NewEntryIsTheLastLineOfTheBookshelf) {
    Adding t;
    QDir().mkpath(t.dir + S("books"));
    // The file needs content, because the bookshelf treats an empty book file as missing and would
    // ask about it instead of opening it.
    writeBytes(t.book, "text\r\n");
    t.host.scripted.expectInput(TitlePrompt, S("  Moby  "));
    AddItToTheList(t.host);

    BookListForm form(t.host);
    QStringList shown;
    const ShelfChoice choice = offerAndRun(form, [&] {
        auto* list = form.findChild<QListWidget*>(S("BookList"));
        for (int i = 0; i < list->count(); ++i)
            shown.append(list->item(i)->text());
        list->item(1)->setSelected(true);
        form.findChild<QPushButton*>(S("TitleButton0"))->click();
    });
    EXPECT_EQ(choice.path, t.book);
    // The stored title keeps its blanks, but the bookshelf shows it trimmed.
    EXPECT_EQ(shown, (QStringList{S("Alpha"), S("Moby")}));
    EXPECT_EQ(choice.listedEntry, 1);
}
