#include "ReaderFixture.h"

#include "find/FindForm.h"
#include "pages/Navigation.h"
#include "pages/PageFrame.h"
#include "platform/TextMeasurer.h"
#include "support/Accessibility.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

class PagesInWindow : public ReaderFixture {
  protected:
    void SetUp() override {
        ReaderFixture::SetUp();
        writeBytes(
            path(QStringLiteral("Book.prf")),
            "Font = DejaVu Sans\r\nFont size =10\r\nBooks in list:\r\nEnd of book list.\r\n");
    }
    QString book(const QString& name, const QString& text) {
        const QString p = path(name);
        writeBytes(p, text.toUtf8());
        return p;
    }
    // The page strings a fresh cut gives for the window's present page size.
    std::vector<QString> freshCut() {
        const QStringList pages = cutPages(*spread()->page(2), w->rtfPage().text());
        return std::vector<QString>(pages.begin(), pages.end());
    }
};

TEST_F(PagesInWindow, BookIsCutAndTurnedBySpreads) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(openBook(book(QStringLiteral("b.txt"), numberedLines(400))));
    const int count = state.PageCount;
    ASSERT_GT(count, 6);
    EXPECT_EQ(enabledButtons(), QStringLiteral("open close addtolist changefont quit"));
    EXPECT_EQ(state.CurrentPage, 1);
    EXPECT_EQ(pageText(0), state.Pages[0]);
    EXPECT_EQ(pageText(1), state.Pages[1]);
    EXPECT_TRUE(pageText(0).startsWith(QStringLiteral("\r\nLine 1 of")));
    EXPECT_TRUE(pageText(1).endsWith(QStringLiteral(" 2")));
    EXPECT_EQ(spread()->pageLabel()->text(), QStringLiteral("1 of %1").arg(count));
    EXPECT_TRUE(spread()->slider()->isVisible());
    EXPECT_FALSE(spread()->turnPage(0)->isVisible());
    EXPECT_TRUE(spread()->turnPage(1)->isVisible());
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/assets/arrowright.bmp"))); // built in
    EXPECT_EQ(spread()->turnPage(1)->size(), QSize(17, 17));

    QTest::mouseClick(spread()->turnPage(1), Qt::LeftButton);
    EXPECT_EQ(state.CurrentPage, 3);
    EXPECT_EQ(pageText(0), state.Pages[2]);
    EXPECT_TRUE(spread()->turnPage(0)->isVisible());
    QTest::mouseClick(spread()->turnPage(0), Qt::LeftButton);
    EXPECT_EQ(state.CurrentPage, 1);

    // Keys on the slider.
    spread()->slider()->setFocus();
    QTest::keyClick(spread()->slider(), Qt::Key_End);
    EXPECT_EQ(state.CurrentPage, count % 2 ? count : count - 1);
    EXPECT_FALSE(spread()->turnPage(1)->isVisible());
    EXPECT_EQ(pageText(1), count % 2 ? QString() : state.Pages[count - 1]);
    QTest::keyClick(spread()->slider(), Qt::Key_PageDown); // nothing beyond the end
    EXPECT_EQ(state.CurrentPage, count % 2 ? count : count - 1);
    QTest::keyClick(spread()->slider(), Qt::Key_Home);
    EXPECT_EQ(state.CurrentPage, 1);
    QTest::keyClick(spread()->slider(), Qt::Key_Right);
    EXPECT_EQ(state.CurrentPage, 3);
    EXPECT_EQ(spread()->pageLabel()->text(), QStringLiteral("3 of %1").arg(count));

    // A press on the slider jumps to the spread under the pointer.
    const int width = spread()->slider()->width();
    QTest::mouseClick(spread()->slider(), Qt::LeftButton, {}, QPoint(width - 2, 5));
    EXPECT_EQ(state.CurrentPage, count % 2 ? count : count - 1);

    spread()->DisplayPages(0);
    spread()->DisplayPages(-4);
    EXPECT_EQ(state.CurrentPage, count % 2 ? count : count - 1);
    const QString left = pageText(0);
    spread()->DisplayPages(count + 5); // beyond the end: left page stays, right is emptied
    EXPECT_EQ(pageText(0), left);
    EXPECT_EQ(pageText(1), QString());
}

TEST_F(PagesInWindow, ShortBooks) {
    ASSERT_TRUE(start());
    // An empty book: one page, shown on the left.
    ASSERT_TRUE(openBook(book(QStringLiteral("empty.txt"), QString())));
    EXPECT_EQ(state.PageCount, 1);
    EXPECT_TRUE(pageText(0).startsWith(QStringLiteral("\r\n\r\n")));
    EXPECT_TRUE(pageText(0).endsWith(QStringLiteral(" 1")));
    EXPECT_EQ(pageText(1), QString());
    EXPECT_EQ(spread()->pageLabel()->text(), QStringLiteral("1 of 1"));
    EXPECT_TRUE(spread()->pageLabel()->isVisible());
    EXPECT_FALSE(spread()->slider()->isVisible());

    // A short text has its LF runs collapsed, and keeps that text for later runs.
    ASSERT_TRUE(openBook(book(QStringLiteral("short.txt"), QStringLiteral("a\n\n\nb\r\n\r\nc"))));
    EXPECT_EQ(w->rtfPage().text(), QStringLiteral("a\nb\r\n\r\nc"));
}

TEST_F(PagesInWindow, CloseCommand) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(openBook(book(QStringLiteral("b.txt"), numberedLines(300))));
    const int count = state.PageCount;
    prompts.expectAsk(QStringLiteral("Close the current book?"), false);
    w->toolbarClick(QStringLiteral("close"));
    EXPECT_EQ(state.PageCount, count);
    EXPECT_EQ(enabledButtons(), QStringLiteral("open close addtolist changefont quit"));

    prompts.expectAsk(QStringLiteral("Close the current book?"), true);
    w->button(CloseButton)->trigger();
    EXPECT_FALSE(state.BookIsOpen);
    EXPECT_EQ(state.PageCount, 0);
    EXPECT_EQ(state.CurrentPage, 0);
    EXPECT_EQ(pageText(0), QString());
    EXPECT_EQ(pageText(1), QString());
    EXPECT_FALSE(spread()->slider()->isVisible());
    EXPECT_FALSE(spread()->turnPage(1)->isVisible());
    EXPECT_FALSE(spread()->pageLabel()->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Folvane 2.00"));
    EXPECT_EQ(enabledButtons(), QStringLiteral("open changefont quit"));
}

TEST_F(PagesInWindow, ResizeCutsAnewAndShowsTheFirstSpread) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(openBook(book(QStringLiteral("b.txt"), numberedLines(500))));
    spread()->DisplayPages(5);
    const int before = state.PageCount;
    w->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(state.CurrentPage, 1);
    EXPECT_GT(state.PageCount, before); // smaller pages, more of them
    EXPECT_EQ(std::vector<QString>(state.Pages.begin(), state.Pages.begin() + state.PageCount),
              freshCut());
    // Back to bigger pages: the page store keeps no page of the cut before past the last.
    w->showMaximized();
    QApplication::processEvents();
    EXPECT_EQ(state.PageCount, before);
    EXPECT_EQ(state.Pages.size(), static_cast<size_t>(state.PageCount));
    EXPECT_EQ(state.PageStarts.size(), static_cast<size_t>(state.PageCount));
}

TEST_F(PagesInWindow, TooSmallAWindowSnapsBackAndIsLaidOut) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(openBook(book(QStringLiteral("b.txt"), numberedLines(300))));
    w->showNormal();
    QApplication::processEvents();
    const int before = state.PageCount;
    w->resize(100, 100);
    QApplication::processEvents();
    // 367 x 234 pixels: 5505 x 3510 twips, the least size rounded up to whole pixels.
    EXPECT_EQ(w->frameGeometry().size(), QSize(367, 234));
    // Laid out for that size: the right page, the slider and the counter inside the
    // window, the book cut anew for the smaller pages.
    const QRect inner = w->rect();
    EXPECT_TRUE(inner.contains(spread()->page(1)->geometry()));
    EXPECT_TRUE(inner.contains(spread()->slider()->geometry()));
    EXPECT_TRUE(inner.contains(spread()->pageLabel()->geometry()));
    EXPECT_EQ(spread()->slider()->geometry().bottom(), inner.bottom() - 1);
    EXPECT_GT(state.PageCount, before);
    EXPECT_EQ(std::vector<QString>(state.Pages.begin(), state.Pages.begin() + state.PageCount),
              freshCut());
}

TEST_F(PagesInWindow, ResizeDuringARunStartsItAgainForTheNewSize) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(w->SuccessfullyOpenedFile(book(QStringLiteral("b.txt"), numberedLines(4000)),
                                          BookLoadType::PlainText));
    for (const bool worker : {false, true}) {
        SCOPED_TRACE(worker ? "with the layout worker" : "on one core");
        w->showMaximized();
        QApplication::processEvents();
        ASSERT_TRUE(w->isMaximized());
        pagination()->forgetKeptLayouts(); // nothing laid out for either size yet
        pagination()->setLayoutWorker(worker);
        int ticks = 0;
        bool resized = false;
        bool firstSpreadShownDuringRun = false;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            ++ticks;
            if (!pagination()->isRunning() || state.PageCount < 2) return;
            if (pageText(0) == state.Pages[0] && pageText(1) == state.Pages[1])
                firstSpreadShownDuringRun = true;
            if (!resized) { // resized while the run is under way
                resized = true;
                w->showNormal();
            }
        });
        tick.start(0);
        w->LoadPageArray();
        tick.stop();
        EXPECT_TRUE(resized);
        EXPECT_TRUE(firstSpreadShownDuringRun);
        EXPECT_FALSE(w->isMaximized());
        EXPECT_FALSE(pagination()->isRunning());
        EXPECT_EQ(std::vector<QString>(state.Pages.begin(), state.Pages.begin() + state.PageCount),
                  freshCut());
        EXPECT_EQ(enabledButtons(), QStringLiteral("open close addtolist changefont quit"));
    }
}

TEST_F(PagesInWindow, SizeSeenBeforeIsCutFromTheKeptLineStarts) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(openBook(book(QStringLiteral("b.txt"), numberedLines(3000))));
    const std::vector<QString> maximised(state.Pages.begin(),
                                         state.Pages.begin() + state.PageCount);
    w->showNormal();
    QApplication::processEvents();
    const std::vector<QString> normal(state.Pages.begin(), state.Pages.begin() + state.PageCount);
    ASSERT_NE(normal, maximised);
    EXPECT_EQ(pagination()->keptLayoutCount(), 2);
    const size_t kept = pagination()->keptLayoutBytes();
    spread()->DisplayPages(7);
    w->showMaximized();
    QApplication::processEvents();
    EXPECT_EQ(std::vector<QString>(state.Pages.begin(), state.Pages.begin() + state.PageCount),
              maximised);
    EXPECT_EQ(state.CurrentPage, 1);
    EXPECT_EQ(pageText(0), state.Pages[0]);
    EXPECT_EQ(pagination()->keptLayoutCount(), 2);
    EXPECT_EQ(pagination()->keptLayoutBytes(), kept); // nothing laid out again
    // Another font is another layout.
    w->SetDisplayFont(QStringLiteral("DejaVu Serif"), 12);
    w->LoadPageArray();
    EXPECT_EQ(pagination()->keptLayoutCount(), 2); // two sizes kept: the oldest went
    EXPECT_EQ(std::vector<QString>(state.Pages.begin(), state.Pages.begin() + state.PageCount),
              freshCut());
    // A closed book keeps nothing: no line starts, no page strings, no page starts.
    w->CloseCurrentBook(true);
    EXPECT_EQ(pagination()->keptLayoutCount(), 0);
    EXPECT_EQ(state.Pages.capacity(), 0U);
    EXPECT_EQ(state.PageStarts.capacity(), 0U);
}

TEST_F(PagesInWindow, FilesThatCannotBeLoaded) {
    ASSERT_TRUE(start());
    QByteArray binary(4096, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>(i * 7);
    writeBytes(path(QStringLiteral("binary.txt")), binary);
    QDir(dir.path()).mkdir(QStringLiteral("folder.txt"));
    for (const QString& name : {QStringLiteral("binary.txt"), QStringLiteral("folder.txt"),
                                QStringLiteral("missing.txt")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(w->SuccessfullyOpenedFile(path(name), BookLoadType::PlainText));
        EXPECT_FALSE(w->SuccessfullyOpenedFile(path(name), BookLoadType::RichText));
        EXPECT_FALSE(state.BookIsOpen);
    }
    writeBytes(path(QStringLiteral("plain.rtf")), "not rich text at all");
    EXPECT_FALSE(
        w->SuccessfullyOpenedFile(path(QStringLiteral("plain.rtf")), BookLoadType::RichText));
}

TEST_F(PagesInWindow, GoToLabelFollowsThePointerOverTheSlider) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(openBook(book(QStringLiteral("b.txt"), numberedLines(600))));
    const int count = state.PageCount;
    ASSERT_GT(count, 10);
    PageSliderBar* bar = spread()->slider();
    const int x = bar->width() / 2;
    const int page = pageUnderPointer(sliderPointerFraction(x, 5, bar->width()), count);
    QTest::mouseMove(bar, QPoint(x, 5));
    EXPECT_TRUE(spread()->gotoLabel(0)->isVisible());
    EXPECT_EQ(spread()->gotoLabel(0)->text(), QStringLiteral("Go to:"));
    EXPECT_EQ(spread()->gotoLabel(1)->text(), QString::number(page));
    EXPECT_EQ(state.CurrentPage, 1); // pointing alone turns no page
    // Releasing a button over the bar moves there.
    QTest::mouseRelease(bar, Qt::RightButton, {}, QPoint(x, 5));
    EXPECT_EQ(state.CurrentPage, spreadFor(page));
    // Moving over a page box hides the labels.
    QTest::mouseMove(spread()->page(0)->viewport(), QPoint(20, 20));
    EXPECT_FALSE(spread()->gotoLabel(0)->isVisible());
    EXPECT_FALSE(spread()->gotoLabel(1)->isVisible());

    // Closing the book takes them away with the slider.
    QTest::mouseMove(bar, QPoint(x, 5));
    ASSERT_TRUE(spread()->gotoLabel(1)->isVisible());
    prompts.expectAsk(QStringLiteral("Close the current book?"), true);
    w->toolbarClick(QStringLiteral("close"));
    EXPECT_FALSE(spread()->gotoLabel(0)->isVisible());
    EXPECT_FALSE(spread()->gotoLabel(1)->isVisible());
}

// Spreads the reader turns to while the book is cut for a new size stay on show when the cut
// ends; and when the cut starts anew for yet another size, it comes up at the text of the
// spread turned to.
TEST_F(PagesInWindow, SpreadsTurnedDuringACutStayOnShow) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(openBook(book(QStringLiteral("b.txt"), numberedLines(4000))));
    pagination()->setPauseInterval(0);
    for (const bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "and resized again during the cut" : "one cut");
        w->showMaximized();
        QApplication::processEvents();
        ASSERT_FALSE(pagination()->isRunning());
        pagination()->forgetKeptLayouts(); // the cut takes its time
        int turns = 0;
        bool resized = false;
        qint64 turnedTo = -1;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (!pagination()->isRunning() || state.PageCount < 12 || state.CurrentPage < 1 ||
                state.DisplayBusy) // a spread is going on show: no key turns meanwhile
                return;
            if (turns < 2) { // Space twice
                spread()->turnSpread(true);
                if (++turns == 2) turnedTo = TextPositionOfSpread(state);
            } else if (restart && !resized) {
                resized = true;
                w->resize(w->width() - 120, w->height() - 80);
            }
        });
        tick.start(0);
        w->showNormal(); // cut anew, events running
        QApplication::processEvents();
        tick.stop();
        ASSERT_EQ(turns, 2);
        ASSERT_FALSE(pagination()->isRunning());
        EXPECT_EQ(resized, restart);
        EXPECT_TRUE(pagination()->turnedDuringRun());
        // The spread turned to last is on show (showing the window may itself start the cut
        // anew, so the spread is found by its text).
        EXPECT_EQ(state.CurrentPage, SpreadHolding(state.PageStarts, state.PageCount, turnedTo));
        EXPECT_GT(state.CurrentPage, 1);
        EXPECT_EQ(pageText(0), state.Pages[static_cast<size_t>(state.CurrentPage) - 1]);
        EXPECT_EQ(std::vector<QString>(state.Pages.begin(), state.Pages.begin() + state.PageCount),
                  freshCut());
    }
}

TEST_F(PagesInWindow, ResizeWhileTheLastPagesGoOnShowStillCutsAnew) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(openBook(book(QStringLiteral("b.txt"), numberedLines(1500))));
    const int pagesBefore = state.PageCount;
    bool resized = false;
    bool cutting = false;
    QString enabledWhileRestarting;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        // No command may slip in before the run starts anew.
        if (resized && pagination()->isRunning() && enabledWhileRestarting.isEmpty())
            enabledWhileRestarting = enabledButtons();
        if (pagination()->isRunning() && state.PageCount < pagesBefore) cutting = true;
        // Every page is cut; the run is putting the last spread on show.
        if (!resized && cutting && state.PageCount == pagesBefore) {
            resized = true;
            w->showNormal();
        }
    });
    tick.start(0);
    w->LoadPageArray();
    tick.stop();
    ASSERT_TRUE(resized);
    EXPECT_EQ(enabledWhileRestarting, QString());
    EXPECT_EQ(enabledButtons(), QStringLiteral("open close addtolist changefont quit"));
    EXPECT_NE(state.PageCount, pagesBefore);
    EXPECT_EQ(std::vector<QString>(state.Pages.begin(), state.Pages.begin() + state.PageCount),
              freshCut());
}

TEST_F(PagesInWindow, WheelAndKeysOverThePagesTurnSpreads) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(openBook(book(QStringLiteral("b.txt"), numberedLines(400))));
    const int count = state.PageCount;
    ASSERT_GT(count, 8);
    PageBox* right = spread()->page(1);
    const auto wheel = [&](PageBox* box, int angle) {
        const QPointF pos(20, 20);
        QWheelEvent event(pos, box->viewport()->mapToGlobal(pos), QPoint(), QPoint(0, angle),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(box->viewport(), &event);
    };
    wheel(right, -120); // towards the reader: forward
    EXPECT_EQ(state.CurrentPage, 3);
    EXPECT_EQ(pageText(0), state.Pages[2]);
    wheel(spread()->page(0), -240);
    EXPECT_EQ(state.CurrentPage, 7);
    wheel(right, 120);
    EXPECT_EQ(state.CurrentPage, 5);
    EXPECT_EQ(spread()->pageLabel()->text(), QStringLiteral("5 of %1").arg(count));
    wheel(right, 1200); // no further back than the first spread
    EXPECT_EQ(state.CurrentPage, 1);

    // The slider's paging keys, in a page that was clicked.
    QTest::mouseClick(right->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    struct Step {
        Qt::Key key;
        int page;
    };
    const Step steps[] = {
        {Qt::Key_PageDown, 3},
        {Qt::Key_Right, 5},
        {Qt::Key_PageUp, 3},
        {Qt::Key_Left, 1},
        {Qt::Key_Left, 1},
        {Qt::Key_End, count % 2 ? count : count - 1},
        {Qt::Key_PageDown, count % 2 ? count : count - 1},
        {Qt::Key_Home, 1},
    };
    for (const Step& step : steps) {
        QTest::keyClick(right, step.key);
        EXPECT_EQ(state.CurrentPage, step.page) << QKeySequence(step.key).toString().toStdString();
        EXPECT_EQ(pageText(0), state.Pages[step.page - 1]);
    }
    EXPECT_EQ(right->verticalScrollBar()->value(), 0);

    // With no book open the keys do nothing.
    prompts.expectAsk(QStringLiteral("Close the current book?"), true);
    w->toolbarClick(QStringLiteral("close"));
    QTest::keyClick(right, Qt::Key_Home);
    wheel(right, -120);
    EXPECT_EQ(state.CurrentPage, 0);
    EXPECT_FALSE(spread()->pageLabel()->isVisible());
}

TEST_F(PagesInWindow, TheCounterShowsItsWholeTextForALongBook) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(openBook(book(QStringLiteral("b.txt"), numberedLines(40))));
    QLabel* counter = spread()->pageLabel();
    const int rightEdge = counter->geometry().right();
    const int placeWidth = counter->width();
    // A book of 1778 pages (the pages themselves do not matter here).
    state.Pages.assign(1778, QStringLiteral("\r\npage"));
    state.PageCount = 1778;
    spread()->DisplayPages(1777);
    EXPECT_EQ(counter->text(), QStringLiteral("1777 of 1778"));
    EXPECT_GE(counter->width(), counter->sizeHint().width());
    EXPECT_EQ(counter->geometry().right(), rightEdge); // it grows to the left
    EXPECT_TRUE(w->rect().contains(counter->geometry()));
    // Back to a short text it takes its place again, and keeps it through a new layout.
    spread()->setPageLabelText(QStringLiteral("1 of 2"));
    EXPECT_EQ(counter->width(), placeWidth);
    spread()->DisplayPages(1777);
    w->SizeAndPosition();
    EXPECT_GE(counter->width(), counter->sizeHint().width());
}

// The slider and the arrows are pictures without a caption: assistive tools read their
// names, and the pointer resting on one shows what it does.
TEST_F(PagesInWindow, TheSliderAndTheArrowsSayWhatTheyDo) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(openBook(book(QStringLiteral("b.txt"), numberedLines(400))));
    spread()->DisplayPages(3);
    const std::pair<QWidget*, QString> controls[] = {
        {spread()->slider(),
         QStringLiteral("Page slider: point to see a page, click or drag to go there")},
        {spread()->turnPage(0), QStringLiteral("Previous pages")},
        {spread()->turnPage(1), QStringLiteral("Next pages")},
    };
    for (const auto& [control, text] : controls) {
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_TRUE(control->isVisible());
        EXPECT_EQ(accessibleNameOf(control), text);
        EXPECT_EQ(control->toolTip(), text);
    }
}

// Assistive tools read which page each page box shows, spread after spread, and the find
// window's clear button has a name.
TEST_F(PagesInWindow, ThePageBoxesAndTheClearButtonHaveNames) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(openBook(book(QStringLiteral("b.txt"), numberedLines(400))));
    const int count = state.PageCount;
    ASSERT_GT(count, 6);
    for (const int left : {1, 5}) {
        spread()->DisplayPages(left);
        EXPECT_EQ(accessibleNameOf(spread()->page(0)),
                  QStringLiteral("Left page, page %1").arg(left));
        EXPECT_EQ(accessibleNameOf(spread()->page(1)),
                  QStringLiteral("Right page, page %1").arg(left + 1));
    }
    // A last spread with no right page.
    const int lastLeft = count % 2 ? count : count - 1;
    spread()->DisplayPages(lastLeft);
    EXPECT_EQ(accessibleNameOf(spread()->page(1)),
              lastLeft == count ? QStringLiteral("Right page")
                                : QStringLiteral("Right page, page %1").arg(count));

    auto* findText = w->findForm()->findText();
    findText->setText(QStringLiteral("Line"));
    const QList<QToolButton*> buttons = findText->findChildren<QToolButton*>();
    ASSERT_FALSE(buttons.isEmpty());
    for (QToolButton* clear : buttons)
        EXPECT_EQ(accessibleNameOf(clear), QStringLiteral("Clear the search"));
}

namespace {
// The slider marks the spread on show with a thin line that moves with each turn; the slider
// still takes the mouse there and keeps its texts.
TEST_F(PagesInWindow, TheSliderMarksTheSpreadOnShow) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(openBook(book(QStringLiteral("b.txt"), numberedLines(400))));
    const int count = state.PageCount;
    ASSERT_GT(count, 10);
    PageSliderBar* slider = spread()->slider();
    SpreadMarker* marker = spread()->spreadMarker();
    ASSERT_TRUE(slider->isVisible());
    EXPECT_EQ(marker->geometry(), slider->rect());
    const QString help =
        QStringLiteral("Page slider: point to see a page, click or drag to go there");
    int lastX = -1;
    for (const int left : {1, (count / 2) | 1, count % 2 ? count : count - 1}) {
        SCOPED_TRACE(left);
        spread()->DisplayPages(left);
        const int x = marker->markX();
        ASSERT_GE(x, 1);
        EXPECT_GT(x, lastX);
        lastX = x;
        // Drawn there: dark on the grey slider, and the grey beside it.
        const QImage shot = slider->grab().toImage();
        const int y = slider->height() / 4; // above the contents' ticks
        EXPECT_LT(qGray(shot.pixel(x, y)), 64);
        EXPECT_EQ(qGray(shot.pixel(std::min(x + 6, slider->width() - 1), y)), 128);
        EXPECT_EQ(slider->childAt(x, y), nullptr); // the mouse goes to the slider
        EXPECT_EQ(accessibleNameOf(slider), help);
        EXPECT_EQ(slider->toolTip(), help);
    }
    // A click on the slider still turns to the spread under the pointer.
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(2, slider->height() / 2));
    EXPECT_EQ(state.CurrentPage, 1);
    EXPECT_EQ(marker->markX(), spread()->spreadMarker()->markX());
    EXPECT_LT(marker->markX(), lastX);
}
} // namespace
