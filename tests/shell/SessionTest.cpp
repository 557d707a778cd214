// A whole reading session through the real widgets: every prompt scripted, every dialog
// driven through its controls.
#include "ReaderFixture.h"

#include "shelf/BookListForm.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using Session = ReaderFixture;

// The steps form one chain on the same reader state, so each expectation rests on the steps before
// it. Every prompt and dialog handler is set up ahead of the toolbar click that needs it, because
// the lines right after the click already check the outcome.
TEST_F(Session, BrowseCopyAddCloseReopenUnlistQuit) {
    // Another book is on the list already, with its per-book file BK0.PRF.
    const QString other = path(QStringLiteral("other.txt"));
    writeBytes(other, "Another book.\n");
    writeBookList({{other, QStringLiteral("Other Book")}});
    // Written by hand so that the check near the end, that BK0.PRF is gone, proves a removal and
    // not merely that the file was never there.
    writeBytes(path(QStringLiteral("BK0.PRF")),
               "Title = Other Book\r\nAuthor = \r\nPath = x\r\nPreference File = BK0.PRF\r\n"
               "Font = DejaVu Sans\r\nFontSize = 10\r\nBookmark = 0\r\nNotes:\r\nNotes End:\r\n"
               "Index words:\r\nIndex End:\r\n");
    // The story lies outside the book directory, which is what brings up the move or copy question
    // when it is opened.
    QTemporaryDir outside;
    const QString story = outside.path() + QStringLiteral("/story.txt");
    // 300 lines give the book more than four pages, enough for a page turn and for the bookmark
    // button, which stays off at two pages.
    writeBytes(story, numberedLines(300).toUtf8());

    ASSERT_TRUE(start());
    EXPECT_EQ(enabledButtons(), QStringLiteral("open changefont quit"));

    // Open by browsing an outside file, and copy it into the book directory.
    prompts.expectOpenFile(story, BrowseFileFilter);
    prompts.expectMessage(QStringLiteral("'story' has been copied to ") + state.BookDir);
    whenVisible(QStringLiteral("BookListForm"), [](QWidget* f) { click(f, "TitleButton2"); });
    whenVisible(QStringLiteral("MoveCopyForm"), [](QWidget* f) {
        click(f, "MoveCopyOption1");
        click(f, "OKButton");
    });
    w->toolbarClick(QStringLiteral("open"));
    // The copy keeps the base name but takes the extension TXT in capitals. BookDir is joined
    // without a slash, so it has to end in one.
    const QString copy = state.BookDir + QStringLiteral("story.TXT");
    EXPECT_EQ(state.CurrentBookPath, copy);
    EXPECT_TRUE(QFile::exists(copy));
    // The source must survive: this tells a copy from a move.
    EXPECT_TRUE(QFile::exists(story));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Folvane 2.00 - story"));
    // Kept for the reopening further down, where the same file in the same font must be cut into
    // the same number of pages.
    const int pages = state.PageCount;
    ASSERT_GT(pages, 4);
    EXPECT_EQ(spread()->pageLabel()->text(), QStringLiteral("1 of %1").arg(pages));
    // An open book that is not on the list can be added to it, while bookmark and index stay off
    // until it is listed.
    EXPECT_EQ(enabledButtons(), QStringLiteral("open close addtolist changefont quit"));
    EXPECT_EQ(w->processLabel()->text(), QString());

    // Page forward.
    QTest::mouseClick(spread()->turnPage(1), Qt::LeftButton);
    // Two pages are on show at a time, so one turn forward goes from page 1 to page 3.
    EXPECT_EQ(spread()->pageLabel()->text(), QStringLiteral("3 of %1").arg(pages));

    // Add it to the list with a title.
    prompts.expectInputWithDefault(QStringLiteral("What title would you like to give this book?"),
                                   QStringLiteral("story"), QStringLiteral("My Story"));
    // The box offers the file's short name, story; the scripted answer, My Story, replaces it in
    // the window title.
    w->toolbarClick(QStringLiteral("addtolist"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Folvane 2.00 - My Story"));
    EXPECT_EQ(enabledButtons(), QStringLiteral("open close bookmark index changefont quit"));

    // Close it.
    prompts.expectAsk(QStringLiteral("Close the current book?"), true);
    w->toolbarClick(QStringLiteral("close"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Folvane 2.00"));
    EXPECT_EQ(enabledButtons(), QStringLiteral("open changefont quit"));

    // Open it again from the bookshelf.
    whenVisible(QStringLiteral("BookListForm"), [](QWidget* f) {
        // Rows count from 0. The other book was listed first, so the newly added one stands in row
        // 1.
        selectRow(f, 1);
        click(f, "TitleButton0");
    });
    w->toolbarClick(QStringLiteral("open"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Folvane 2.00 - My Story"));
    // The book was turned to page 3 earlier, yet it reopens at page 1: closing does not keep the
    // place, and its file still says Bookmark = 0 at the end.
    EXPECT_EQ(spread()->pageLabel()->text(), QStringLiteral("1 of %1").arg(pages));
    EXPECT_EQ(state.CurrentBookIndex, 1);
    EXPECT_EQ(enabledButtons(), QStringLiteral("open close bookmark index changefont quit"));

    // Unlist the other book; the open one keeps its entry, now the first.
    prompts.expectAsk(QStringLiteral("All notes amd memos for this file will be lost\r"
                                     "but not the file itself... continue?"),
                      true);
    // Row 0 is the other book, not the open one. Removing it moves the open book up, so
    // CurrentBookIndex has to fall from 1 to 0 while the title and the listed state stay as they
    // were.
    whenVisible(QStringLiteral("BookListForm"), [](QWidget* f) {
        selectRow(f, 0);
        click(f, "TitleButton3");
        click(f, "TitleButton4");
    });
    w->toolbarClick(QStringLiteral("open"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Folvane 2.00 - My Story"));
    EXPECT_EQ(state.CurrentBookIndex, 0);
    EXPECT_TRUE(state.BookIsListed);
    // Index is missing here although it was on before the unlisting. The book was opened from the
    // list and its pages were not cut again, the case in which the enabling rules switch index
    // off.
    EXPECT_EQ(enabledButtons(), QStringLiteral("open close bookmark changefont quit"));
    // Unlisting deletes the per-book file but leaves the book itself on disk, as the question
    // promised.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("BK0.PRF"))));
    EXPECT_TRUE(QFile::exists(other));

    // Quit with Yes.
    prompts.expectAsk(QStringLiteral("Quit now?"), true);
    w->toolbarClick(QStringLiteral("quit"));
    EXPECT_EQ(ended, 1);

    // An entry holds path, per-book file and title, parted by -792ff-. The book is now first but
    // keeps BK1.PRF: per-book files are not renumbered when an earlier entry goes.
    EXPECT_EQ(fileLines(path(QStringLiteral("Book.prf"))),
              QStringList({QStringLiteral("Font = DejaVu Sans"), QStringLiteral("Font size =10"),
                           QStringLiteral("Books in list:"),
                           copy + QStringLiteral("-792ff-BK1.PRF-792ff-My Story"),
                           QStringLiteral("End of book list.")}));
    // The spacing counts: this file has "FontSize = 10" where Book.prf has "Font size =10", and an
    // empty author still leaves the space after the equals sign.
    EXPECT_EQ(
        fileLines(path(QStringLiteral("BK1.PRF"))),
        QStringList({QStringLiteral("Title = My Story"), QStringLiteral("Author = "),
                     QStringLiteral("Path = ") + copy, QStringLiteral("Preference File = BK1.PRF"),
                     QStringLiteral("Font = DejaVu Sans"), QStringLiteral("FontSize = 10"),
                     QStringLiteral("Bookmark = 0"), QStringLiteral("Notes:"),
                     QStringLiteral("Notes End:"), QStringLiteral("Index words:"),
                     QStringLiteral("Index End:")}));
}

// A book converted from a kind that names itself (here a FictionBook) offers its own title
// when it is added to the reading list, and its authors fill the per-book file's author
// line; the next book, which names nothing, offers its file's short name again.
TEST_F(Session, AConvertedBookOffersItsOwnTitleAndAuthor) {
    ASSERT_TRUE(start());
    // Both books go into this folder because openAndAdd sets up no answer for the move or copy
    // form.
    QDir(dir.path()).mkdir(QStringLiteral("books"));
    const QString book = path(QStringLiteral("books/tolstoy.fb2"));
    writeBytes(book,
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FictionBook><description><title-info>"
               "<author><first-name>Leo</first-name><last-name>Tolstoy</last-name></author>"
               "<book-title>War and Peace</book-title></title-info></description><body><section>" +
                   numberedLines(100).toUtf8().replace("\n", "<empty-line/>") +
                   "</section></body></FictionBook>\n");
    const QString plain = path(QStringLiteral("books/plain.txt"));
    writeBytes(plain, numberedLines(100).toUtf8());

    // The offered title is also the answer, so the default is accepted unchanged. A failed
    // ASSERT_TRUE in here leaves only the lambda, not the whole test.
    const auto openAndAdd = [&](const QString& file, const QString& offered) {
        prompts.expectOpenFile(file, BrowseFileFilter);
        whenVisible(QStringLiteral("BookListForm"), [](QWidget* f) { click(f, "TitleButton2"); });
        w->toolbarClick(QStringLiteral("open"));
        ASSERT_TRUE(state.BookIsOpen);
        prompts.expectInputWithDefault(
            QStringLiteral("What title would you like to give this book?"), offered, offered);
        w->toolbarClick(QStringLiteral("addtolist"));
        EXPECT_TRUE(prompts.done());
    };
    openAndAdd(book, QStringLiteral("War and Peace"));
    // The list starts empty, so the first book added gets BK0.PRF. First and last name are joined
    // with a space.
    EXPECT_EQ(fileLines(path(QStringLiteral("BK0.PRF"))).mid(0, 2),
              QStringList({QStringLiteral("Title = War and Peace"),
                           QStringLiteral("Author = Leo Tolstoy")}));
    openAndAdd(plain, QStringLiteral("plain"));
    EXPECT_EQ(fileLines(path(QStringLiteral("BK1.PRF")))[1], QStringLiteral("Author = "));
}
