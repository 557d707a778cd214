// The open command from the toolbar to the pages, for the kinds of file a reader meets.
#include "ReaderFixture.h"

#include "index/IndexForm.h"
#include "shelf/BookListForm.h"
#include "support/EpubMaker.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <functional>

class OpenCommand : public ReaderFixture {
  protected:
    QTemporaryDir outside;
    QString outsideFile(const QString& name, const QByteArray& bytes) {
        const QString p = outside.path() + QLatin1Char('/') + name;
        writeBytes(p, bytes);
        return p;
    }
    // Opens a file by browsing; choice is the option picked in the move/copy dialog, or -1
    // when that dialog must not appear.
    void browseAndOpen(const QString& file, int choice, const QString& thenMessage = {},
                       const QString& lastMessage = {}) {
        prompts.expectOpenFile(file, BrowseFileFilter);
        if (!thenMessage.isEmpty()) prompts.expectMessage(thenMessage);
        if (!lastMessage.isEmpty()) prompts.expectMessage(lastMessage);
        whenVisible(QStringLiteral("BookListForm"), [](QWidget* f) {
            QTest::mouseClick(f->findChild<QAbstractButton*>(QStringLiteral("TitleButton2")),
                              Qt::LeftButton);
        });
        bool asked = false;
        if (choice >= 0)
            whenVisible(QStringLiteral("MoveCopyForm"), [choice, &asked](QWidget* f) {
                asked = true;
                QTest::mouseClick(
                    f->findChild<QAbstractButton*>(QStringLiteral("MoveCopyOption%1").arg(choice)),
                    Qt::LeftButton);
                QTest::mouseClick(f->findChild<QAbstractButton*>(QStringLiteral("OKButton")),
                                  Qt::LeftButton);
            });
        w->toolbarClick(QStringLiteral("open"));
        EXPECT_EQ(asked, choice >= 0);
    }
};

TEST_F(OpenCommand, MarkupBookIsConvertedIntoTheBookDirectoryAndNotOfferedForImport) {
    ASSERT_TRUE(start());
    const QString html =
        outsideFile(QStringLiteral("Story.Html"),
                    "<!DOCTYPE html>\n<p>Title <b>Author</b></p>\n\n<br>\nText &amp; more\n");
    browseAndOpen(html, -1);
    EXPECT_EQ(state.CurrentBookPath, state.BookDir + QStringLiteral("Story.txt"));
    EXPECT_EQ(readBytes(state.BookDir + QStringLiteral("Story.txt")),
              QByteArray("Title Author\r\nText &amp; more\r\n"));
    EXPECT_EQ(state.BookFileType, BookLoadType::PlainText);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Folvane 2.00 - Story"));
    EXPECT_TRUE(pageText(0).startsWith(QStringLiteral("\r\nTitle Author\r\nText &amp; more")));
    EXPECT_TRUE(state.OpenedUnlisted);
}

TEST_F(OpenCommand, MoveLeaveAndTheStatusLine) {
    ASSERT_TRUE(start());
    const QString moved = outsideFile(QStringLiteral("notes"), "A book without an extension.\n");
    browseAndOpen(moved, 0, QStringLiteral("'notes' has been moved to ") + state.BookDir);
    EXPECT_FALSE(QFile::exists(moved));
    EXPECT_EQ(state.CurrentBookPath, state.BookDir + QStringLiteral("notes.TXT"));
    EXPECT_TRUE(pageText(0).startsWith(QStringLiteral("\r\nA book without")));
    EXPECT_EQ(w->processLabel()->text(), QString());

    const QString left = outsideFile(QStringLiteral("left.txt"), "Stays where it is.\n");
    browseAndOpen(left, 2);
    EXPECT_EQ(state.CurrentBookPath, left);
    EXPECT_TRUE(QFile::exists(left));
    EXPECT_FALSE(QFile::exists(state.BookDir + QStringLiteral("left.TXT")));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Folvane 2.00 - left"));
}

// Two different books of one name moved in one after the other: the first keeps its name
// and its bytes, the second is opened under a free name and the reader is told where it is.
TEST_F(OpenCommand, ASecondBookOfTheSameNameTakesAFreeName) {
    ASSERT_TRUE(start());
    QDir(outside.path()).mkdir(QStringLiteral("a"));
    QDir(outside.path()).mkdir(QStringLiteral("b"));
    const QString first = outsideFile(QStringLiteral("a/notes.txt"), "The first notes.\n");
    browseAndOpen(first, 0, QStringLiteral("'notes' has been moved to ") + state.BookDir);
    const QString second = outsideFile(QStringLiteral("b/notes.txt"), "The second notes.\n");
    const QString now = state.BookDir + QStringLiteral("notes-2.TXT");
    browseAndOpen(second, 0,
                  QStringLiteral("'notes-2' has been moved to ") + state.BookDir +
                      QStringLiteral("\rA different book already has the name notes.TXT there, "
                                     "so this one is now ") +
                      now + QLatin1Char('.'));
    EXPECT_EQ(state.CurrentBookPath, now);
    EXPECT_TRUE(pageText(0).startsWith(QStringLiteral("\r\nThe second notes.")));
    EXPECT_EQ(readBytes(state.BookDir + QStringLiteral("notes.TXT")),
              QByteArray("The first notes.\n"));
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_FALSE(QFile::exists(second));
}

TEST_F(OpenCommand, UnknownExtensionKeepsThePreviousTypeAndAFailedLoadLeavesNoBook) {
    ASSERT_TRUE(start());
    // The first book with an unknown extension loads as rich text: a plain file fails.
    const QString odd = outsideFile(QStringLiteral("plain.xyz"), "Just text.\n");
    browseAndOpen(odd, 2,
                  QStringLiteral("The book ") + odd +
                      QStringLiteral(" could not be opened.\rThe file is not a rich-text "
                                     "(RTF) file."));
    EXPECT_FALSE(state.BookIsOpen);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Folvane 2.00"));
    EXPECT_EQ(enabledButtons(), QStringLiteral("open changefont quit"));
    EXPECT_EQ(w->processLabel()->text(), QString());

    // After a plain-text book, the same file loads as plain text.
    browseAndOpen(outsideFile(QStringLiteral("a.txt"), "First.\n"), 2);
    browseAndOpen(odd, 2);
    EXPECT_TRUE(state.BookIsOpen);
    EXPECT_TRUE(pageText(0).startsWith(QStringLiteral("\r\nJust text.")));
}

TEST_F(OpenCommand, RichTextBookOpensAsText) {
    ASSERT_TRUE(start());
    const QString rtf =
        outsideFile(QStringLiteral("r.rtf"),
                    "{\\rtf1\\ansi{\\fonttbl{\\f0 Times;}}\\f0 First \\b bold\\b0  line\\par "
                    "Second line\\par}");
    browseAndOpen(rtf, 2);
    EXPECT_EQ(state.BookFileType, BookLoadType::RichText);
    EXPECT_TRUE(pageText(0).startsWith(QStringLiteral("\r\nFirst bold line\r\nSecond line")));
}

TEST_F(OpenCommand, EpubBookIsConvertedIntoTheBookDirectoryAndABadOneWritesNothing) {
    ASSERT_TRUE(start());
    const QString epub = outside.path() + QStringLiteral("/Tale.EPUB");
    ASSERT_EQ(writeZip(epub, simpleEpub({"<h1>One</h1><p>It began.</p>", "<p>It ended.</p>"},
                                        "<dc:title>A Tale</dc:title>"
                                        "<dc:creator>Ann Author</dc:creator>")),
              QString());
    browseAndOpen(epub, -1);
    EXPECT_EQ(state.CurrentBookPath, state.BookDir + QStringLiteral("Tale.txt"));
    EXPECT_EQ(readBytes(state.CurrentBookPath),
              QByteArray("A Tale\r\nAnn Author\r\n\r\nOne\r\n\r\nIt began.\r\n\r\nIt ended.\r\n"));
    EXPECT_EQ(state.BookFileType, BookLoadType::PlainText);
    EXPECT_TRUE(state.BookIsOpen);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Folvane 2.00 - Tale"));
    EXPECT_TRUE(pageText(0).startsWith(QStringLiteral("\r\nA Tale\r\nAnn Author\r\n\r\nOne")));
    EXPECT_EQ(w->processLabel()->text(), QString());

    // A file that is no EPUB book: one message naming it, the book on show stays, nothing
    // new in books/.
    const QString bad = outsideFile(QStringLiteral("broken.epub"), "not a zip at all\n");
    browseAndOpen(bad, -1,
                  QStringLiteral("The book ") + bad +
                      QStringLiteral(" could not be opened.\rIt is not a ZIP archive, which "
                                     "every EPUB book is."));
    EXPECT_TRUE(state.BookIsOpen);
    EXPECT_EQ(state.CurrentBookPath, state.BookDir + QStringLiteral("Tale.txt"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Folvane 2.00 - Tale"));
    // The converted text with its look and the source it keeps beside it; nothing of the bad
    // book.
    EXPECT_EQ(QDir(state.BookDir).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("Tale.txt"), QStringLiteral("Tale.txt.look"),
                           QStringLiteral("Tale.txt.source")}));
    EXPECT_EQ(w->processLabel()->text(), QString());
}

// A listed book whose file fails to load, opened while another listed book is on show: the
// reader is told why, no book is open afterwards, nothing of the other book comes back on a
// resize, and no command writes into the failed book's per-book file.
TEST_F(OpenCommand, AFailedListedBookLeavesNoBookAndItsFilesAlone) {
    const QString good = path(QStringLiteral("good.txt"));
    const QString bad = path(QStringLiteral("bad.rtf"));
    writeBytes(good, numberedLines(400).toUtf8());
    writeBytes(bad, "Plain words in a file named like rich text.\r\n");
    writeBookList({{good, QStringLiteral("Good")}, {bad, QStringLiteral("Bad")}});
    const QByteArray perBook = "Title = x\r\nAuthor = \r\nPath = x\r\nPreference File = x\r\n"
                               "Font = x\r\nFontSize = 10\r\nBookmark = 0\r\nNotes:\r\n"
                               "Notes End:\r\nIndex words:\r\nIndex End:\r\n";
    // The good book keeps one index word.
    QByteArray goodPerBook = perBook;
    goodPerBook.replace("Index words:\r\n", "Index words:\r\nLine\r\n");
    writeBytes(path(QStringLiteral("BK0.PRF")), goodPerBook);
    writeBytes(path(QStringLiteral("BK1.PRF")), perBook);
    ASSERT_TRUE(start());

    auto openRow = [this](int row) {
        whenVisible(QStringLiteral("BookListForm"), [row](QWidget* f) {
            auto* list = f->findChild<QListWidget*>(QStringLiteral("BookList"));
            list->item(row)->setSelected(true);
            QTest::mouseClick(f->findChild<QAbstractButton*>(QStringLiteral("TitleButton0")),
                              Qt::LeftButton);
        });
        w->toolbarClick(QStringLiteral("open"));
    };
    openRow(0);
    ASSERT_GT(state.PageCount, 4);
    ASSERT_EQ(w->indexForm()->indexList()->count(), 1);
    spread()->DisplayPages(3);

    prompts.expectMessage(QStringLiteral("The book ") + bad +
                          QStringLiteral(" could not be opened.\rThe file is not a rich-text "
                                         "(RTF) file."));
    openRow(1);
    EXPECT_FALSE(state.BookIsOpen);
    EXPECT_FALSE(state.BookIsListed);
    EXPECT_EQ(state.PageCount, 0);
    EXPECT_EQ(w->rtfPage().text(), QString());
    EXPECT_EQ(pageText(0), QString());
    EXPECT_EQ(pageText(1), QString());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Folvane 2.00"));
    EXPECT_EQ(enabledButtons(), QStringLiteral("open changefont quit"));
    EXPECT_EQ(w->processLabel()->text(), QString());
    // The good book's index entries are gone with it: none of its words can be stored for
    // the failed book.
    EXPECT_EQ(w->indexForm()->indexList()->count(), 0);
    EXPECT_EQ(w->indexForm()->pageList()->count(), 0);

    // A new size cuts nothing, and the bookmark command stays out of reach.
    w->showNormal();
    w->resize(w->width() + 40, w->height() + 30);
    QApplication::processEvents();
    EXPECT_EQ(state.PageCount, 0);
    EXPECT_EQ(pageText(0), QString());
    EXPECT_EQ(enabledButtons(), QStringLiteral("open changefont quit"));
    w->button(BookmarkButton)->trigger();
    EXPECT_EQ(readBytes(path(QStringLiteral("BK1.PRF"))), perBook);
    EXPECT_EQ(readBytes(path(QStringLiteral("BK0.PRF"))), goodPerBook);
}

// Whatever keeps a new book from opening before its text is loaded (it cannot be converted,
// found or read), the book on show stays on show as it was: its pages, its spread, its
// place on the reading list, its caption and its index.
TEST_F(OpenCommand, ABookThatCannotBeOpenedLeavesTheBookOnShow) {
    const QString good = path(QStringLiteral("good.txt"));
    const QString gone = path(QStringLiteral("gone.txt"));
    const QString listedBad = path(QStringLiteral("listed.epub"));
    writeBytes(good, numberedLines(400).toUtf8());
    writeBytes(listedBad, "Not an archive at all.");
    writeBookList({{good, QStringLiteral("Good")},
                   {gone, QStringLiteral("Gone")},
                   {listedBad, QStringLiteral("Listed")}});
    const QByteArray perBook = "Title = x\r\nAuthor = \r\nPath = x\r\nPreference File = x\r\n"
                               "Font = x\r\nFontSize = 10\r\nBookmark = 0\r\nNotes:\r\n"
                               "Notes End:\r\nIndex words:\r\nLine\r\nIndex End:\r\n";
    for (const char* bk : {"BK0.PRF", "BK1.PRF", "BK2.PRF"})
        writeBytes(path(QString::fromLatin1(bk)), perBook);
    ASSERT_TRUE(start());

    const QString notOpened = QStringLiteral(" could not be opened.\r");
    const QString epub = outsideFile(QStringLiteral("broken.epub"), "not a zip at all\n");
    const QString azw3 = outsideFile(QStringLiteral("broken.azw3"), QByteArray(2000, 'x'));
    const QString mobi = outsideFile(QStringLiteral("broken.mobi"), QByteArray(2000, 'x'));
    const QString fb2zip = outside.path() + QStringLiteral("/broken.fb2.zip");
    ASSERT_EQ(writeZip(fb2zip, {{QStringLiteral("cover.jpg"), "x"}}), QString());
    const QString fb2 = outsideFile(QStringLiteral("broken.fb2"), "<html><p>x</p></html>");
    const QString missing = outside.path() + QStringLiteral("/missing.txt");
    const QString folder = outside.path() + QStringLiteral("/folder.txt");
    ASSERT_TRUE(QDir().mkpath(folder));

    // The messages of the row under way, scripted where they come.
    QStringList pending;
    const auto scriptPending = [&] {
        for (const QString& m : std::exchange(pending, {}))
            prompts.expectMessage(m);
    };
    // Browses for the file; the bookshelf stays up when it refuses the file and is closed.
    const auto browse = [&](const QString& file) {
        prompts.expectOpenFile(file, BrowseFileFilter);
        scriptPending();
        whenVisible(QStringLiteral("BookListForm"), [](QWidget* f) {
            QTest::mouseClick(f->findChild<QAbstractButton*>(QStringLiteral("TitleButton2")),
                              Qt::LeftButton);
            if (f->isVisible())
                QTest::mouseClick(f->findChild<QAbstractButton*>(QStringLiteral("TitleButton4")),
                                  Qt::LeftButton);
        });
        w->toolbarClick(QStringLiteral("open"));
    };
    const auto openRow = [&](int row) {
        scriptPending();
        whenVisible(QStringLiteral("BookListForm"), [row](QWidget* f) {
            auto* list = f->findChild<QListWidget*>(QStringLiteral("BookList"));
            list->item(row)->setSelected(true);
            QTest::mouseClick(f->findChild<QAbstractButton*>(QStringLiteral("TitleButton0")),
                              Qt::LeftButton);
            if (f->isVisible())
                QTest::mouseClick(f->findChild<QAbstractButton*>(QStringLiteral("TitleButton4")),
                                  Qt::LeftButton);
        });
        w->toolbarClick(QStringLiteral("open"));
    };

    const struct Row {
        const char* what;
        std::function<void()> attempt;
        QStringList messages;
    } rows[] = {
        {"a damaged EPUB book", [&] { browse(epub); },
         {QStringLiteral("The book ") + epub + notOpened +
          QStringLiteral("It is not a ZIP archive, which every EPUB book is.")}},
        {"a damaged AZW3 book", [&] { browse(azw3); },
         {QStringLiteral("The book ") + azw3 + notOpened + QStringLiteral("It is not a Kindle book.")}},
        {"a damaged MOBI book", [&] { browse(mobi); },
         {QStringLiteral("The book ") + mobi + notOpened + QStringLiteral("It is not a Kindle book.")}},
        {"a packed FictionBook with no book in it", [&] { browse(fb2zip); },
         {QStringLiteral("The book ") + fb2zip + notOpened +
          QStringLiteral("It is a ZIP archive that holds no FictionBook (.fb2) file.")}},
        {"a damaged FictionBook", [&] { browse(fb2); },
         {QStringLiteral("The book ") + fb2 + notOpened +
          QStringLiteral("It is not a FictionBook book.")}},
        {"a missing file", [&] { browse(missing); },
         {QStringLiteral("Can't find the specified file.")}},
        {"a folder", [&] { browse(folder); }, {QStringLiteral("Can't find the specified file.")}},
        {"a listed book whose file is gone", [&] {
             prompts.expectAsk(QStringLiteral("The file ") + gone +
                                   QStringLiteral(" seems to be missing.\rShall I delete it?"),
                               false);
             openRow(1);
         },
         {}},
        {"a damaged listed book", [&] { openRow(2); },
         {QStringLiteral("The book ") + listedBad + notOpened +
          QStringLiteral("It is not a ZIP archive, which every EPUB book is.")}},
        {"a damaged book from outside", [&] {
             scriptPending();
             w->OpenBookFromOutside(epub);
         },
         {QStringLiteral("The book ") + epub + notOpened +
          QStringLiteral("It is not a ZIP archive, which every EPUB book is.")}},
        {"a missing file from outside", [&] {
             scriptPending();
             w->OpenBookFromOutside(missing);
         },
         {QStringLiteral("The book ") + missing + notOpened +
          QStringLiteral("The file is missing.")}},
        {"a folder from outside", [&] {
             scriptPending();
             w->OpenBookFromOutside(folder);
         },
         {QStringLiteral("The book ") + folder + notOpened +
          QStringLiteral("It is a folder, not a file.")}},
    };

    openRow(0);
    ASSERT_GT(state.PageCount, 6);
    ASSERT_EQ(w->indexForm()->indexList()->count(), 1);
    spread()->DisplayPages(5);
    const std::vector<QString> pages(state.Pages.begin(), state.Pages.begin() + state.PageCount);
    const QString left = pageText(0);
    const QString right = pageText(1);
    const QString caption = w->windowTitle();
    ASSERT_EQ(caption, QStringLiteral("Folvane 2.00 - Good"));

    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        pending = row.messages;
        row.attempt();
        EXPECT_TRUE(prompts.done()) << prompts.remaining() << " prompts not asked";
        EXPECT_TRUE(state.BookIsOpen);
        EXPECT_TRUE(state.BookIsListed);
        EXPECT_EQ(state.CurrentBookIndex, 0);
        EXPECT_EQ(state.CurrentBookPath, good);
        EXPECT_EQ(std::vector<QString>(state.Pages.begin(), state.Pages.begin() + state.PageCount),
                  pages);
        EXPECT_EQ(state.CurrentPage, 5);
        EXPECT_EQ(pageText(0), left);
        EXPECT_EQ(pageText(1), right);
        EXPECT_EQ(w->windowTitle(), caption);
        EXPECT_EQ(w->processLabel()->text(), QString());
        EXPECT_EQ(w->indexForm()->indexList()->count(), 1);
    }
    // Nothing of the failed books came into the book directory.
    EXPECT_EQ(QDir(state.BookDir).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// Files that fail as books say why in plain words.
TEST_F(OpenCommand, AFailedBrowsedBookSaysWhy) {
    ASSERT_TRUE(start());
    QByteArray binary(4096, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>((i * 37) % 256);
    const QString file = outsideFile(QStringLiteral("image.txt"), binary);
    browseAndOpen(file, 2,
                  QStringLiteral("The book ") + file +
                      QStringLiteral(" could not be opened.\rThe file holds binary data, "
                                     "not text."));
    EXPECT_FALSE(state.BookIsOpen);
    EXPECT_EQ(enabledButtons(), QStringLiteral("open changefont quit"));
}

// The keys turn the pages as soon as a book is on show, with no click in the window first:
// after a book opened from the bookshelf, one found by browsing the drive, and a bookshelf
// closed again with a book on show.
TEST_F(OpenCommand, TheKeysTurnThePagesOnceABookIsOnShow) {
    const QString listed = path(QStringLiteral("listed.txt"));
    writeBytes(listed, numberedLines(400).toUtf8());
    writeBookList({{listed, QStringLiteral("Listed")}});
    writeBytes(path(QStringLiteral("BK0.PRF")),
               "Title = Listed\r\nAuthor = \r\nPath = x\r\nPreference File = BK0.PRF\r\n"
               "Font = x\r\nFontSize = 10\r\nBookmark = 0\r\nNotes:\r\nNotes End:\r\n"
               "Index words:\r\nIndex End:\r\n");
    ASSERT_TRUE(start());
    const QString browsed = outsideFile(QStringLiteral("browsed.txt"), numberedLines(400).toUtf8());
    // Page Down, Right and End, pressed wherever the keyboard is.
    const auto pressKeys = [this] {
        const int count = state.PageCount;
        ASSERT_GT(count, 6);
        ASSERT_EQ(state.CurrentPage, 1);
        // Where the keys go once the window is active again (the window manager sees to
        // that when a dialog is gone).
        QWidget* keyboard = w->focusWidget();
        ASSERT_NE(keyboard, nullptr);
        EXPECT_EQ(keyboard, spread()->slider());
        QTest::keyClick(keyboard, Qt::Key_PageDown);
        EXPECT_EQ(state.CurrentPage, 3);
        QTest::keyClick(keyboard, Qt::Key_Right);
        EXPECT_EQ(state.CurrentPage, 5);
        QTest::keyClick(keyboard, Qt::Key_End);
        EXPECT_EQ(state.CurrentPage, count % 2 ? count : count - 1);
        QTest::keyClick(keyboard, Qt::Key_Home);
        EXPECT_EQ(state.CurrentPage, 1);
    };
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"from the bookshelf",
         [this] {
             whenVisible(QStringLiteral("BookListForm"), [](QWidget* f) {
                 selectRow(f, 0);
                 click(f, "TitleButton0");
             });
             w->toolbarClick(QStringLiteral("open"));
         }},
        {"by browsing the drive", [&] { browseAndOpen(browsed, 2); }},
        {"bookshelf cancelled", [this] {
             whenVisible(QStringLiteral("BookListForm"),
                         [](QWidget* f) { click(f, "TitleButton4"); });
             w->toolbarClick(QStringLiteral("open"));
         }}};
    for (const auto& [name, open] : ways) {
        SCOPED_TRACE(name);
        open();
        ASSERT_TRUE(state.BookIsOpen);
        pressKeys();
    }
}

// A file renamed .txt that holds binary data, opened from outside the book directory with
// each choice of the move/copy dialog: what stays in the book directory, and what the reader
// is told.
TEST_F(OpenCommand, ABookThatFailsAfterItsImportLeavesNoUselessCopy) {
    ASSERT_TRUE(start());
    QByteArray binary(4096, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>((i * 37) % 256);
    const QString failed =
        QStringLiteral(" could not be opened.\rThe file holds binary data, not text.");
    struct Case {
        int option;          // of the move/copy dialog
        const char* action;  // in the import message
        bool inBookDir;      // the file is in the book directory afterwards
        bool originalKept;   // the file the reader chose is still where it was
        bool namesTheNewOne; // the failure message names the path in the book directory
    } cases[] = {
        {1, "copied", false, true, false},
        {0, "moved", true, false, true},
        {2, nullptr, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        const QString chosen = outsideFile(QStringLiteral("image.txt"), binary);
        const QString inBookDir = state.BookDir + QStringLiteral("image.TXT");
        QFile::remove(inBookDir);
        const QString imported =
            c.action
                ? QStringLiteral("'image' has been %1 to ").arg(QString::fromLatin1(c.action)) +
                      state.BookDir
                : QString();
        const QString message =
            c.namesTheNewOne ? QStringLiteral("The book ") + inBookDir + failed +
                                   QStringLiteral("\rThe file has been moved and is now at ") +
                                   inBookDir + QLatin1Char('.')
                             : QStringLiteral("The book ") + chosen + failed;
        if (c.action)
            browseAndOpen(chosen, c.option, imported, message);
        else
            browseAndOpen(chosen, c.option, message);
        EXPECT_TRUE(prompts.done());
        EXPECT_FALSE(state.BookIsOpen);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Folvane 2.00"));
        EXPECT_EQ(QFile::exists(inBookDir), c.inBookDir);
        EXPECT_EQ(QDir(state.BookDir).entryList(QDir::Files | QDir::Hidden).size(),
                  c.inBookDir ? 1 : 0);
        EXPECT_EQ(QFile::exists(chosen), c.originalKept);
        EXPECT_EQ(readBytes(c.originalKept ? chosen : inBookDir), binary);
    }

    // A copied book that loads keeps its copy in the book directory.
    QFile::remove(state.BookDir + QStringLiteral("image.TXT"));
    const QString story = outsideFile(QStringLiteral("story.txt"), "Once upon a time.\r\n");
    browseAndOpen(story, 1, QStringLiteral("'story' has been copied to ") + state.BookDir);
    EXPECT_TRUE(state.BookIsOpen);
    EXPECT_EQ(state.CurrentBookPath, state.BookDir + QStringLiteral("story.TXT"));
    EXPECT_EQ(readBytes(state.CurrentBookPath), QByteArray("Once upon a time.\r\n"));
    EXPECT_TRUE(QFile::exists(story));
}
