// Find in the real reader, through its widgets: Ctrl+F opens the find window over an open
// book (and does nothing without one), typing searches, Enter and F3 go on, Shift+Enter and
// Shift+F3 go back, a click in the list goes to that hit, each hit comes on its spread selected
// in its page box, Escape gives the keyboard back to the pages,
// a resize maps the hits to the new pages, and closing the book clears the search.
#include "ReaderFixture.h"

#include "find/FindForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>

namespace {
// The pages that hold "natasha" (letter case and accents aside), once for each time, counted
// from the page strings the reader holds.
std::vector<int> pagesHolding(const ReaderState& s, const QString& word) {
    std::vector<int> pages;
    for (int n = 1; n <= s.PageCount; ++n) {
        const QString page = s.Pages[static_cast<size_t>(n - 1)]
                                 .normalized(QString::NormalizationForm_D)
                                 .remove(QChar(0x301))
                                 .toLower();
        for (qsizetype at = page.indexOf(word); at >= 0; at = page.indexOf(word, at + 1))
            pages.push_back(n);
    }
    return pages;
}
} // namespace

class FindInWindow : public ReaderFixture {
  protected:
    void startWindow() {
        ASSERT_TRUE(start());
        w->showNormal();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    // A book of 600 lines ending in CR LF, "Natásha" on lines 5, 6, 300 and 599, "NATASHA"
    // on line 450.
    void openTestBook() {
        QString text = numberedLines(600, QStringLiteral("\r\n"));
        for (int line : {5, 6, 300, 599})
            text.replace(QStringLiteral("Line %1 ").arg(line),
                         QStringLiteral("Line %1 Natásha ").arg(line));
        text.replace(QStringLiteral("Line 450 "), QStringLiteral("Line 450 NATASHA "));
        const QString book = path(QStringLiteral("b.txt"));
        writeBytes(book, text.toUtf8());
        ASSERT_TRUE(openBook(book));
        ASSERT_GT(state.PageCount, 20);
    }
    FindForm* form() const { return w->findForm(); }
    QString status() const { return form()->status()->text(); }
    // The text selected in the page boxes.
    QString selected() const {
        return spread()->page(0)->textCursor().selectedText() +
               spread()->page(1)->textCursor().selectedText();
    }
    // The pages the hit list gives.
    std::vector<int> listedPages() const {
        std::vector<int> pages;
        const HitListModel& m = form()->session().model();
        for (int row = 0; row < m.rowCount(); ++row)
            pages.push_back(m.data(m.index(row), HitListModel::PageRole).toInt());
        return pages;
    }
    void key(QWidget* to, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(to, k, m);
    }
};

TEST_F(FindInWindow, CtrlFTypingAndTheKeysGoFromHitToHit) {
    startWindow();
    key(w.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(form()->isVisible()); // no book open: nothing to find in
    openTestBook();
    const std::vector<int> pages = pagesHolding(state, QStringLiteral("natasha"));
    ASSERT_EQ(pages.size(), 5u);
    ASSERT_EQ(pages[0], pages[1]);            // lines 5 and 6: one page
    ASSERT_GE(pages[4], state.PageCount - 1); // line 599: at the end

    key(w.get(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(form()->isVisible());
    EXPECT_EQ(form()->windowType(), Qt::Dialog); // a window of its own, above the reader's
    ASSERT_NE(form()->windowHandle(), nullptr);
    EXPECT_EQ(form()->windowHandle()->transientParent(), w->windowHandle());
    QTRY_COMPARE(QApplication::activeWindow(), form());
    EXPECT_EQ(QApplication::focusWidget(), form()->findText());

    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("natasha"));
    QTRY_COMPARE(status(), QStringLiteral("5 hits"));
    EXPECT_EQ(listedPages(), pages);
    EXPECT_EQ(state.CurrentPage, 1); // typing turns no page

    // Enter and F3 go forward, Shift with either goes back; each hit is selected on its spread.
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int row;
    };
    const Step steps[] = {
        {Qt::Key_Return, Qt::NoModifier, 0}, {Qt::Key_F3, Qt::NoModifier, 1},
        {Qt::Key_Return, Qt::NoModifier, 2}, {Qt::Key_F3, Qt::NoModifier, 3},
        {Qt::Key_F3, Qt::NoModifier, 4},     {Qt::Key_F3, Qt::NoModifier, 0},
        {Qt::Key_F3, Qt::ShiftModifier, 4},  {Qt::Key_Return, Qt::ShiftModifier, 3},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.row);
        key(form()->findText(), step.key, step.modifiers);
        const int page = pages[static_cast<size_t>(step.row)];
        EXPECT_EQ(state.CurrentPage, page % 2 ? page : page - 1);
        EXPECT_EQ(selected().toLower(),
                  step.row == 3 ? QStringLiteral("natasha") : QStringLiteral("natásha"));
        EXPECT_EQ(status(), QStringLiteral("%1 of 5").arg(step.row + 1));
        EXPECT_EQ(form()->hitList()->currentIndex().row(), step.row);
        EXPECT_FALSE(w->PageSelectionOnScreen().isEmpty()); // where the find window keeps off
        // The window stands clear of the hit, shrunk when the screen leaves no room for it.
        EXPECT_FALSE(form()->frameGeometry().intersects(w->PageSelectionOnScreen()));
    }
    // The second hit on a spread: no page turned, the selection moves on in its page.
    key(form()->findText(), Qt::Key_F3);
    key(form()->findText(), Qt::Key_F3);
    ASSERT_EQ(form()->currentHit(), 0);
    const int spreadOfFirst = state.CurrentPage;
    const PageBox* box = spread()->page(pages[0] % 2 ? 0 : 1);
    const int firstAt = box->textCursor().selectionStart();
    key(form()->findText(), Qt::Key_F3);
    EXPECT_EQ(state.CurrentPage, spreadOfFirst);
    EXPECT_GT(box->textCursor().selectionStart(), firstAt);
    EXPECT_EQ(selected(), QStringLiteral("Natásha"));

    // A click in the list goes to that hit.
    QListView* list = form()->hitList();
    const QModelIndex third = list->model()->index(2, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(third).center());
    EXPECT_EQ(form()->currentHit(), 2);
    EXPECT_EQ(state.CurrentPage, pages[2] % 2 ? pages[2] : pages[2] - 1);
    EXPECT_EQ(selected(), QStringLiteral("Natásha"));

    // Escape closes the window and gives the keyboard back to the pages, where F3 goes on.
    key(form()->findText(), Qt::Key_Escape);
    EXPECT_FALSE(form()->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), w.get());
    EXPECT_EQ(QApplication::focusWidget(), spread()->slider());
    key(spread()->slider(), Qt::Key_F3);
    EXPECT_EQ(status(), QStringLiteral("4 of 5"));
    EXPECT_EQ(selected(), QStringLiteral("NATASHA"));
    key(spread()->slider(), Qt::Key_PageDown); // the keys turn the pages again
    EXPECT_EQ(state.CurrentPage, (pages[3] % 2 ? pages[3] : pages[3] - 1) + 2);

    // Match case and Match accents narrow the search at once.
    key(w.get(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(form()->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), form());
    EXPECT_EQ(form()->findText()->selectedText(), QStringLiteral("natasha"));
    form()->matchAccents()->click();
    QTRY_COMPARE(status(), QStringLiteral("1 hit"));
    form()->matchAccents()->click();
    form()->matchCase()->click();
    QTRY_COMPARE(status(), QStringLiteral("No hits"));

    // Closing the book clears the search and puts the window away.
    prompts.expectAsk(QStringLiteral("Close the current book?"), true);
    w->toolbarClick(QStringLiteral("close"));
    EXPECT_FALSE(form()->isVisible());
    EXPECT_EQ(form()->findText()->text(), QString());
    EXPECT_EQ(form()->session().model().rowCount(), 0);
    EXPECT_EQ(status(), QString());
    key(w.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(form()->isVisible());
}

TEST_F(FindInWindow, AResizeMapsTheHitsToTheNewPages) {
    startWindow();
    openTestBook();
    key(w.get(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(form()->findText(), QStringLiteral("natasha"));
    key(form()->findText(), Qt::Key_Return);
    QTRY_COMPARE(status(), QStringLiteral("1 of 5"));
    const std::vector<int> before = listedPages();
    EXPECT_EQ(before, pagesHolding(state, QStringLiteral("natasha")));

    w->resize(w->width() - 150, w->height() - 120);
    QApplication::processEvents();
    QTRY_VERIFY(!pagination()->isRunning() && !form()->session().hasWork());
    const std::vector<int> after = listedPages();
    EXPECT_EQ(after, pagesHolding(state, QStringLiteral("natasha")));
    EXPECT_NE(after, before);
    EXPECT_EQ(status(), QStringLiteral("1 of 5")); // the same hit, on its new page
    // Going on from it selects the next one on its new spread.
    key(form()->findText(), Qt::Key_F3);
    EXPECT_EQ(state.CurrentPage, after[1] % 2 ? after[1] : after[1] - 1);
    EXPECT_EQ(selected(), QStringLiteral("Natásha"));
}
