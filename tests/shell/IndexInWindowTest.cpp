// The word index in the real reader: loaded for a listed book, shown from the toolbar, fed
// by a double-click in a page, and kept up to date through every new pagination, also when
// one arrives in the middle of a walk over the list.
#include "ReaderFixture.h"

#include "index/IndexEntries.h"
#include "index/IndexForm.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QWindow>

namespace {
// The entry of a word in the pages on show now, worked out the plain way.
QString freshEntry(const ReaderState& s, const QString& word) {
    std::vector<int> pages;
    for (int n = 1; n <= s.PageCount; ++n)
        if (s.Pages[static_cast<size_t>(n - 1)].toUpper().contains(word.toUpper()))
            pages.push_back(n);
    return entryText(word, pages);
}
} // namespace

class IndexInWindow : public ReaderFixture {
  protected:
    QString bookPath;

    // A listed book of 600 lines with a few rare words, its stored index holding zebra.
    void SetUp() override {
        ReaderFixture::SetUp();
        QString text = numberedLines(600);
        text.replace(QStringLiteral("Line 10 "), QStringLiteral("Line 10 zebra "));
        text.replace(QStringLiteral("Line 450 "), QStringLiteral("Line 450 Zebra "));
        text.replace(QStringLiteral("Line 200 "), QStringLiteral("Line 200 Quagga, "));
        bookPath = path(QStringLiteral("b.txt"));
        writeBytes(bookPath, text.toUtf8());
        writeBookList({{bookPath, QStringLiteral("The Book")}});
        writeBytes(path(QStringLiteral("BK0.PRF")),
                   "Title = The Book\r\nAuthor = \r\nPath = x\r\nPreference File = BK0.PRF\r\n"
                   "Font = DejaVu Sans\r\nFontSize = 10\r\nBookmark = 0\r\nNotes:\r\nNotes End:\r\n"
                   "Index words:\r\nzebra\r\nIndex End:\r\n");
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
    }
    IndexForm* index() const { return w->indexForm(); }
    QStringList entries() const {
        QStringList out;
        for (int i = 0; i < index()->indexList()->count(); ++i)
            out << index()->indexList()->item(i)->text();
        return out;
    }
    QStringList freshEntries(const QStringList& words) const {
        QStringList out;
        for (const QString& word : words)
            out << freshEntry(state, word);
        return out;
    }
    void startAndOpen() {
        ASSERT_TRUE(start());
        w->showNormal();
        QApplication::processEvents();
        openListed();
        ASSERT_GT(state.PageCount, 8);
    }
};

TEST_F(IndexInWindow, StoredWordsComeBackWithTheBookAndShowFromTheToolbar) {
    startAndOpen();
    EXPECT_EQ(entries(), freshEntries({QStringLiteral("zebra")}));
    EXPECT_NE(entries()[0].indexOf(QLatin1Char(',')), -1); // on two pages apart
    EXPECT_EQ(enabledButtons(), QStringLiteral("open close bookmark index changefont quit"));

    w->toolbarClick(QStringLiteral("index"));
    EXPECT_TRUE(index()->isVisible());
    EXPECT_EQ(index()->windowTitle(), QStringLiteral("Index for The Book"));
    // A window of its own that belongs to the reader's: a click in the pages (to turn one,
    // or after a jump) never hides it behind them.
    EXPECT_EQ(index()->windowType(), Qt::Dialog); // the kind a window manager keeps above
    EXPECT_FALSE(index()->isModal());
    ASSERT_NE(index()->windowHandle(), nullptr);
    EXPECT_EQ(index()->windowHandle()->transientParent(), w->windowHandle());

    // Closing the book leaves the lists; opening it again loads them afresh.
    prompts.expectAsk(QStringLiteral("Close the current book?"), true);
    w->toolbarClick(QStringLiteral("close"));
    EXPECT_EQ(entries().size(), 1);
    openListed();
    EXPECT_EQ(entries(), freshEntries({QStringLiteral("zebra")}));
}

TEST_F(IndexInWindow, ADoubleClickInAPageAddsTheWord) {
    startAndOpen();
    int page = 0;
    while (page < state.PageCount && !state.Pages[page].contains(QStringLiteral("Quagga")))
        ++page;
    ASSERT_LT(page, state.PageCount);
    spread()->DisplayPages(page % 2 ? page : page + 1); // page is 0-based here
    PageBox* box = spread()->page(page % 2);
    const QTextCursor found = box->document()->find(QStringLiteral("Quagga"));
    ASSERT_FALSE(found.isNull());
    QTextCursor at(box->document());
    at.setPosition(found.selectionStart() + 2);
    prompts.expectInputWithDefault(QStringLiteral("What word would you like to add to the index?"),
                                   QStringLiteral("Quagga"), QStringLiteral("Quagga"),
                                   QStringLiteral("New index word"));
    QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, box->cursorRect(at).center());
    EXPECT_EQ(entries(), freshEntries({QStringLiteral("Quagga"), QStringLiteral("zebra")}));
    EXPECT_EQ(fileLines(path(QStringLiteral("BK0.PRF"))).mid(9),
              QStringList({QStringLiteral("Index words:"), QStringLiteral("Quagga"),
                           QStringLiteral("zebra"), QStringLiteral("Index End:")}));
}

TEST_F(IndexInWindow, EveryNewPaginationRefreshesTheEntries) {
    startAndOpen();
    const QStringList before = entries();
    // A resize.
    w->resize(w->width() - 150, w->height() - 100);
    QApplication::processEvents();
    EXPECT_EQ(entries(), freshEntries({QStringLiteral("zebra")}));
    EXPECT_NE(entries(), before);
    EXPECT_EQ(enabledButtons(), QStringLiteral("open close bookmark index changefont quit"));
    // A font change.
    const QStringList resized = entries();
    prompts.expectFont(QStringLiteral("DejaVu Sans"), 16);
    w->toolbarClick(QStringLiteral("changefont"));
    EXPECT_EQ(entries(), freshEntries({QStringLiteral("zebra")}));
    EXPECT_NE(entries(), resized);
}

TEST_F(IndexInWindow, AResizeMidWalkStartsTheRefreshOverOnTheNewPages) {
    writeBytes(path(QStringLiteral("BK0.PRF")),
               "Title = The Book\r\nAuthor = \r\nPath = x\r\nPreference File = BK0.PRF\r\n"
               "Font = DejaVu Sans\r\nFontSize = 10\r\nBookmark = 0\r\nNotes:\r\nNotes End:\r\n"
               "Index words:\r\nzebra\r\nQuagga\r\nIndex End:\r\n");
    startAndOpen();
    w->toolbarClick(QStringLiteral("index"));
    // The window is resized once the first entry (Quagga, on one page) has been refreshed.
    bool resized = false;
    QTimer::singleShot(0, w.get(), [&] {
        QTimer::singleShot(0, w.get(), [&] {
            resized = index()->isWalking();
            w->resize(w->width() - 150, w->height() - 100);
        });
    });
    QTest::mouseClick(index()->command(4), Qt::LeftButton);
    EXPECT_TRUE(resized);
    EXPECT_FALSE(index()->isWalking());
    EXPECT_EQ(entries(), freshEntries({QStringLiteral("Quagga"), QStringLiteral("zebra")}));
}

TEST_F(IndexInWindow, ACloseMidWalkEndsTheWalkQuietly) {
    startAndOpen();
    const QStringList before = entries();
    bool closed = false;
    QTimer::singleShot(0, w.get(), [&] {
        closed = index()->isWalking();
        prompts.expectAsk(QStringLiteral("Close the current book?"), true);
        w->toolbarClick(QStringLiteral("close"));
    });
    QTest::mouseClick(index()->command(4), Qt::LeftButton);
    EXPECT_TRUE(closed);
    EXPECT_EQ(entries(), before); // no not-found message, nothing dropped
    EXPECT_EQ(enabledButtons().contains(QStringLiteral("close")), false);
}

// The index window goes with the book on show: its caption names that book, and with no
// book open its commands are off (the entries stay on view), so nothing is looked up in or
// stored for a book that is gone.
TEST_F(IndexInWindow, TheWindowFollowsTheBookOnShow) {
    const QString other = path(QStringLiteral("other.txt"));
    writeBytes(other, numberedLines(300).toUtf8());
    writeBookList({{bookPath, QStringLiteral("The Book")}, {other, QStringLiteral("Other")}});
    writeBytes(path(QStringLiteral("BK1.PRF")),
               "Title = Other\r\nAuthor = \r\nPath = x\r\nPreference File = BK1.PRF\r\n"
               "Font = DejaVu Sans\r\nFontSize = 10\r\nBookmark = 0\r\nNotes:\r\nNotes End:\r\n"
               "Index words:\r\nIndex End:\r\n");
    const QByteArray stored = readBytes(path(QStringLiteral("BK0.PRF")));
    startAndOpen();
    w->toolbarClick(QStringLiteral("index"));
    ASSERT_TRUE(index()->isVisible());
    // The six commands in order, 1 for each one enabled.
    const auto enabledCommands = [this] {
        QString on;
        for (int i = 0; i < 6; ++i)
            on += index()->command(i)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return on;
    };
    ASSERT_NE(index()->indexList()->currentRow(), -1); // the list has the focus
    EXPECT_EQ(enabledCommands(), QStringLiteral("111111"));

    prompts.expectAsk(QStringLiteral("Close the current book?"), true);
    w->toolbarClick(QStringLiteral("close"));
    EXPECT_EQ(index()->windowTitle(), QStringLiteral("Index"));
    EXPECT_EQ(enabledCommands(), QStringLiteral("000001"));
    EXPECT_EQ(entries().size(), 1);
    // Selecting an entry turns no command on, and its page list goes nowhere.
    QListWidget* list = index()->indexList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(enabledCommands(), QStringLiteral("000001"));
    QListWidget* pages = index()->pageList();
    ASSERT_GT(pages->count(), 0);
    const QPoint at = pages->visualItemRect(pages->item(0)).center();
    QTest::mouseClick(pages->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(pages->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(state.CurrentPage, 0);
    EXPECT_FALSE(spread()->turnPage(0)->isVisible());
    EXPECT_FALSE(w->button(IndexButton)->isEnabled());
    EXPECT_EQ(readBytes(path(QStringLiteral("BK0.PRF"))), stored);

    // Another book opened while the window is on show.
    whenVisible(QStringLiteral("BookListForm"), [](QWidget* f) {
        selectRow(f, 1);
        click(f, "TitleButton0");
    });
    w->toolbarClick(QStringLiteral("open"));
    ASSERT_TRUE(state.BookIsOpen);
    EXPECT_EQ(index()->windowTitle(), QStringLiteral("Index for Other"));
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_EQ(enabledCommands(), QStringLiteral("101011")); // nothing to select yet
}

// A resize cuts the book anew but does not change whether it may have an index: a listed
// book with no index words keeps its index button.
TEST_F(IndexInWindow, AResizeKeepsTheIndexButtonOfABookWithoutIndexWords) {
    writeBytes(path(QStringLiteral("BK0.PRF")),
               "Title = The Book\r\nAuthor = \r\nPath = x\r\nPreference File = BK0.PRF\r\n"
               "Font = DejaVu Sans\r\nFontSize = 10\r\nBookmark = 0\r\nNotes:\r\nNotes End:\r\n"
               "Index words:\r\nIndex End:\r\n");
    startAndOpen();
    ASSERT_TRUE(entries().isEmpty());
    EXPECT_EQ(enabledButtons(), QStringLiteral("open close bookmark index changefont quit"));
    const int pagesBefore = state.PageCount;
    w->resize(w->width() - 150, w->height() - 100);
    QApplication::processEvents();
    ASSERT_NE(state.PageCount, pagesBefore); // cut anew
    EXPECT_EQ(enabledButtons(), QStringLiteral("open close bookmark index changefont quit"));
    w->toolbarClick(QStringLiteral("index"));
    EXPECT_TRUE(index()->isVisible());
}
