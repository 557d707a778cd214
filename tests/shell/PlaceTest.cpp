// Keeping the reader's place in a listed book: the bookmark by its text position beside the
// per-book file's bookmark line, and the two choices of the page menu (reopen where the
// reader stopped, keep the place over a new page size), through the real window.
#include "ReaderFixture.h"

#include "pages/Bookmark.h"

#include <QListWidget>
#include <QPushButton>

class Place : public ReaderFixture {
  protected:
    QString bookFile;

    void SetUp() override {
        ReaderFixture::SetUp();
        bookFile = path(QStringLiteral("a book = long.txt")); // "=" and blanks in its path
        writeBytes(bookFile, numberedLines(3000).toUtf8());
        writeBookList({{bookFile, QStringLiteral("The Book")}});
        writeBytes(path(QStringLiteral("BK0.PRF")),
                   "Title = The Book\r\nAuthor = \r\nPath = x\r\nPreference File = BK0.PRF\r\n"
                   "Font = DejaVu Sans\r\nFontSize = 10\r\nBookmark = 0\r\nNotes:\r\n"
                   "Notes End:\r\nIndex words:\r\nIndex End:\r\n");
    }

    void startAt(int width, int height) {
        ASSERT_TRUE(start());
        w->showNormal();
        sizeTo(width, height);
    }
    void sizeTo(int width, int height) {
        w->resize(width, height);
        QApplication::processEvents();
        ASSERT_FALSE(pagination()->isRunning());
    }
    void openListed() {
        whenVisible(QStringLiteral("BookListForm"), [](QWidget* f) {
            auto* list = f->findChild<QListWidget*>(QStringLiteral("BookList"));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(0)).center());
            QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("TitleButton0")),
                              Qt::LeftButton);
        });
        w->toolbarClick(QStringLiteral("open"));
        ASSERT_TRUE(state.BookIsListed);
        ASSERT_GT(state.PageCount, 20);
    }
    void closeBook() {
        prompts.expectAsk(QStringLiteral("Close the current book?"), true);
        w->toolbarClick(QStringLiteral("close"));
        ASSERT_FALSE(state.BookIsOpen);
    }
    // Shows a spread in the middle of the book; where its text begins.
    qint64 goToMiddle(int share = 2) {
        const int page = (state.PageCount / share) | 1;
        spread()->DisplayPages(page);
        EXPECT_EQ(state.CurrentPage, page);
        return TextPositionOfSpread(state);
    }
    // The spread on show holds the character at pos: its text is on one of the two pages.
    void expectOnShow(qint64 pos) {
        const int left = state.CurrentPage;
        ASSERT_GE(left, 1);
        EXPECT_LE(state.PageStarts[left - 1], pos);
        if (left + 1 < state.PageCount) {
            EXPECT_GT(state.PageStarts[left + 1], pos);
        }
        // The line that held it stands on the pages on show.
        const QString text = w->rtfPage().text();
        const QString line = text.mid(pos, text.indexOf(QLatin1Char('\n'), pos) - pos);
        ASSERT_FALSE(line.isEmpty());
        EXPECT_TRUE((pageText(0) + pageText(1)).contains(line)) << line.toStdString();
    }
    // The left page the bookmark's length of page strings brings up at the present cut.
    int spreadByLength(qint64 bookmark) const {
        qint64 total = 0;
        for (int i = 0; i < state.PageCount; ++i) {
            total += state.Pages[i].size();
            if (bookmark <= total) return (i + 1) % 2 ? i + 1 : i;
        }
        return 1;
    }
    QString settingsFile() const { return path(QStringLiteral("Folvane.ini")); }
    QAction* action(const char* name) const {
        return w->findChild<QAction*>(QString::fromLatin1(name));
    }
};

TEST_F(Place, TheBookmarkKeepsItsTextAtAnotherSizeUntilItsLineChanges) {
    startAt(900, 700);
    openListed();
    const int pagesBefore = state.PageCount;
    const qint64 pos = goToMiddle();
    w->toolbarClick(QStringLiteral("bookmark"));
    const qint64 bookmark = BookmarkOfSpread(state);
    // The per-book file's line as it always was; its text position in the settings file.
    EXPECT_EQ(fileLines(path(QStringLiteral("BK0.PRF")))[6],
              QStringLiteral("BookMark = %1").arg(bookmark));
    EXPECT_TRUE(
        fileLines(settingsFile())
            .contains(
                QStringLiteral("bookmark \"%1\" = %2 %3").arg(bookFile).arg(bookmark).arg(pos)));

    // A new size shows the first spread, as it always did.
    sizeTo(500, 380); // much smaller pages: many more heads and feet
    EXPECT_NE(state.PageCount, pagesBefore);
    EXPECT_EQ(state.CurrentPage, 1);

    // Reopened at this size: the bookmarked text is on show, where its length of page
    // strings would have gone elsewhere.
    closeBook();
    openListed();
    expectOnShow(pos);
    EXPECT_NE(spreadByLength(bookmark), state.CurrentPage);

    // The same at the size it was placed at.
    sizeTo(900, 700);
    closeBook();
    openListed();
    ASSERT_EQ(state.PageCount, pagesBefore);
    expectOnShow(pos);

    // The bookmark line changed by hand: the kept position no longer holds, and the length
    // of page strings decides.
    QStringList prf = fileLines(path(QStringLiteral("BK0.PRF")));
    const qint64 edited = bookmark / 3;
    prf[6] = QStringLiteral("BookMark = %1").arg(edited);
    writeBytes(path(QStringLiteral("BK0.PRF")),
               (prf.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    closeBook();
    openListed();
    EXPECT_EQ(state.CurrentPage, spreadByLength(edited));
    EXPECT_NE(state.CurrentPage, 1);
}

TEST_F(Place, WithTheChoicesOffTheBookOpensAndResizesAtItsFirstSpread) {
    startAt(900, 700);
    openListed();
    EXPECT_FALSE(action("ReopenWhereStoppedAction")->isChecked());
    EXPECT_FALSE(action("KeepPlaceAction")->isChecked());
    goToMiddle();
    sizeTo(700, 520);
    EXPECT_EQ(state.CurrentPage, 1);
    goToMiddle();
    closeBook();
    openListed();
    EXPECT_EQ(state.CurrentPage, 1);
    prompts.expectAsk(QStringLiteral("Quit now?"), true);
    w->toolbarClick(QStringLiteral("quit"));
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(QFile::exists(settingsFile())); // nothing chosen, nothing written
}

TEST_F(Place, EachChoiceKeepsThePlace) {
    startAt(900, 700);
    openListed();

    // Keep my place when the page size changes.
    action("KeepPlaceAction")->trigger();
    EXPECT_TRUE(fileLines(settingsFile())
                    .contains(QStringLiteral("Keep my place when the page size changes = on")));
    qint64 pos = goToMiddle();
    sizeTo(700, 520);
    EXPECT_NE(state.CurrentPage, 1);
    expectOnShow(pos);
    pos = goToMiddle(3);
    sizeTo(900, 700);
    expectOnShow(pos);
    action("KeepPlaceAction")->trigger(); // off again
    EXPECT_FALSE(w->settings().keepPlaceOnResize());

    // Reopen listed books where I stopped: after closing the book, and after quitting.
    action("ReopenWhereStoppedAction")->trigger();
    pos = goToMiddle(3);
    closeBook();
    openListed();
    expectOnShow(pos);
    pos = goToMiddle();
    prompts.expectAsk(QStringLiteral("Quit now?"), true);
    w->toolbarClick(QStringLiteral("quit"));
    ASSERT_EQ(ended, 1);
    EXPECT_TRUE(fileLines(settingsFile())
                    .contains(QStringLiteral("stopped \"%1\" = %2").arg(bookFile).arg(pos)));

    w.reset();
    startAt(700, 520); // another size as well
    EXPECT_TRUE(action("ReopenWhereStoppedAction")->isChecked());
    openListed();
    expectOnShow(pos);
}

TEST_F(Place, JoinBrokenLinesIsKeptPerPlainBookAndKeepsTheText) {
    startAt(900, 700);
    openListed();
    QAction* join = action("JoinLinesAction");
    EXPECT_TRUE(join->isEnabled());
    EXPECT_FALSE(join->isChecked());
    const int pagesBefore = state.PageCount;
    const QString textBefore = w->rtfPage().text();
    const qint64 pos = goToMiddle();

    // The lines of 50 characters fill the page boxes, which hold more: fewer pages, the
    // same place.
    join->trigger();
    EXPECT_LT(state.PageCount * 10, pagesBefore * 9) << state.PageCount << " of " << pagesBefore;
    expectOnShow(pos);
    EXPECT_EQ(w->rtfPage().text(), textBefore); // the book's own text is untouched
    // Every line of the book joins: a page's text, between its head and its foot, is one run.
    const QString& page = state.Pages[state.CurrentPage - 1];
    EXPECT_FALSE(
        page.mid(2, page.lastIndexOf(QStringLiteral("\r\n\r\n")) - 2).contains(QLatin1Char('\n')));
    const QString line = QStringLiteral("join lines \"%1\" = on").arg(bookFile);
    EXPECT_TRUE(fileLines(settingsFile()).contains(line));

    // Remembered for the book.
    const int joinedPages = state.PageCount;
    closeBook();
    EXPECT_FALSE(join->isEnabled());
    openListed();
    EXPECT_EQ(state.PageCount, joinedPages);
    EXPECT_TRUE(join->isChecked());

    join->trigger(); // off again: the pages as they always were
    EXPECT_EQ(state.PageCount, pagesBefore);
    EXPECT_FALSE(fileLines(settingsFile()).contains(line));

    // Not for a rich-text book.
    closeBook();
    const QString rtf = path(QStringLiteral("r.rtf"));
    writeBytes(rtf, "{\\rtf1\\ansi Hello}");
    state.BookFileType = BookLoadType::RichText; // as the open command sets it
    ASSERT_TRUE(openBook(rtf, BookLoadType::RichText));
    EXPECT_FALSE(join->isEnabled());
}
