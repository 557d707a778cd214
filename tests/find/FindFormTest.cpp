// The find window over a stand-in main window: from a hit to its spread (an odd page on the
// left) and its selection in the page boxes, Next and Previous from the spread on show and
// round the ends, and a hit whose page the new pagination has not reached yet.
#include "find/FindForm.h"
#include "FindPages.h"
#include "support/FakeHost.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {
using Selection = FakeHost::Selection;

// Eight pages; "Natasha" on 1, on 2, over the end of 3 into 4 (one spread), over the end of
// 4 into 5 (two spreads), on 6 and on the last page, 8.
const QStringList Pages = {
    QStringLiteral("Natasha one\r\n"), QStringLiteral("two Natasha\r\n"),
    QStringLiteral("three Nata"),      QStringLiteral("sha four Nat"),
    QStringLiteral("asha five\r\n"),   QStringLiteral("six Natasha\r\n"),
    QStringLiteral("seven\r\n"),       QStringLiteral("eight Natasha"),
};

class FindFormTest : public ::testing::Test {
  protected:
    FakeHost host;
    FindForm form{host};

    void SetUp() override {
        setPages(host.s, Pages);
        host.s.BookIsOpen = true;
        host.s.CurrentPage = 1;
    }
    QString status() const { return form.status()->text(); }
};
} // namespace

TEST_F(FindFormTest, EachHitComesOnItsSpreadSelectedInItsPages) {
    form.findText()->setText(QStringLiteral("natasha"));
    struct Step {
        void (FindForm::*command)();
        int spread; // the left page on show afterwards
        std::vector<Selection> selected;
        const char* status;
    };
    const Step steps[] = {
        {&FindForm::FindNext, 1, {{1, 2, 9}}, "1 of 6"},  // on show already: no page turned
        {&FindForm::FindNext, 1, {{2, 6, 13}}, "2 of 6"}, // an even page: the same spread
        {&FindForm::FindNext, 3, {{3, 8, 12}, {4, 2, 5}}, "3 of 6"}, // on both pages
        {&FindForm::FindNext, 3, {{4, 11, 14}}, "4 of 6"},           // page 5 is on the next spread
        {&FindForm::FindNext, 5, {{6, 6, 13}}, "5 of 6"},
        {&FindForm::FindNext, 7, {{8, 8, 15}}, "6 of 6"}, // the last page, an even one
        {&FindForm::FindNext, 1, {{1, 2, 9}}, "1 of 6"},  // round the end
        {&FindForm::FindPrevious, 7, {{8, 8, 15}}, "6 of 6"},
        {&FindForm::FindPrevious, 5, {{6, 6, 13}}, "5 of 6"},
    };
    std::vector<int> turns;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.status);
        const int before = host.s.CurrentPage;
        (form.*step.command)();
        if (step.spread != before) turns.push_back(step.spread);
        EXPECT_EQ(host.s.CurrentPage, step.spread);
        EXPECT_EQ(host.selections, step.selected);
        EXPECT_EQ(status(), QString::fromUtf8(step.status));
    }
    EXPECT_EQ(host.shown, turns); // a page is turned only for a hit on another spread
    // What is selected is the hit, in the page strings.
    EXPECT_EQ(host.s.Pages[5].mid(6, 7), QStringLiteral("Natasha"));
    EXPECT_EQ(host.s.Pages[2].mid(8, 4) + host.s.Pages[3].mid(2, 3), QStringLiteral("Natasha"));
}

TEST_F(FindFormTest, ANewSearchStartsFromTheSpreadOnShow) {
    struct Case {
        const char* query; // another each time: a new search
        int spread;
        void (FindForm::*command)();
        int page; // the page of the hit it goes to
    };
    const Case cases[] = {
        {"natasha", 5, &FindForm::FindNext, 6},     // the hit from 4 into 5 starts before it
        {"NATASHA", 5, &FindForm::FindPrevious, 6}, // the last hit on or before the spread
        {"Natasha", 3, &FindForm::FindPrevious, 4}, {"nAtasha", 7, &FindForm::FindNext, 8},
        {"naTasha", 1, &FindForm::FindPrevious, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        host.s.CurrentPage = c.spread;
        form.findText()->setText(QString::fromLatin1(c.query));
        (form.*c.command)();
        ASSERT_FALSE(host.selections.empty());
        EXPECT_EQ(host.selections.front().page, c.page);
    }
}

TEST_F(FindFormTest, TypingSearchesOnceItPauses) {
    QTest::keyClicks(form.findText(), QStringLiteral("tash"));
    EXPECT_EQ(status(), QString()); // nothing yet: the typing has not paused
    QTRY_COMPARE(status(), QStringLiteral("6 hits"));
    EXPECT_EQ(form.session().model().rowCount(), 6);
    EXPECT_TRUE(host.shown.empty()); // typing turns no page
    QTest::keyClicks(form.findText(), QStringLiteral("zz"));
    QTRY_COMPARE(status(), QStringLiteral("No hits"));
    form.findText()->setText(QStringLiteral("  "));
    QTRY_COMPARE(status(), QString()); // blanks alone: nothing to say
    EXPECT_EQ(form.session().model().rowCount(), 0);
}

TEST_F(FindFormTest, AHitWhosePageIsNotCutYetComesOnShowWhenItIs) {
    form.findText()->setText(QStringLiteral("natasha"));
    form.FindNext();
    ASSERT_EQ(form.currentHit(), 0);
    // Cut anew: two pages so far.
    setPages(host.s, Pages);
    host.s.PageCount = 2;
    form.PaginationStarted();
    form.PagesHandedOver();
    QTRY_COMPARE(status(), QStringLiteral("1 of 6 so far"));
    form.GoToHit(4); // on page 6
    EXPECT_EQ(host.s.CurrentPage, 1);
    host.s.PageCount = 8;
    form.PagesHandedOver();
    form.PaginationEnded();
    QTRY_COMPARE(host.s.CurrentPage, 5);
    EXPECT_EQ(host.selections, std::vector<Selection>({{6, 6, 13}}));
    EXPECT_EQ(status(), QStringLiteral("5 of 6"));
}

TEST(FindPlacement, TheWindowStandsOutOfTheHitsWay) {
    const QRect screen(0, 0, 1280, 900);
    const QRect reader(0, 0, 1280, 900); // maximised
    const QSize size(460, 380);
    struct Case {
        const char* name;
        QPoint at; // where the window stands
        QRect hit;
        QPoint expected;
    };
    const Case cases[] = {
        {"clear of the hit: it stays", {780, 90}, {100, 500, 60, 18}, {780, 90}},
        {"over a hit on the right page: to the left", {780, 90}, {1000, 300, 60, 18}, {40, 90}},
        {"over a hit on the left page: to the right", {40, 90}, {100, 200, 60, 18}, {780, 90}},
        {"over the middle: to the bottom", {410, 90}, {300, 200, 680, 18}, {410, 480}},
        {"a small reader's window: a corner of the screen",
         {200, 100},
         {250, 150, 60, 18},
         {820, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect small(100, 50, 618, 432);
        const QRect room =
            QString::fromLatin1(c.name).contains(QLatin1String("small")) ? small : reader;
        const QPoint place = placeClearOf(QRect(c.at, size), c.hit, room, screen);
        EXPECT_EQ(place, c.expected);
        EXPECT_FALSE(QRect(place, size).intersects(c.hit));
        EXPECT_TRUE(screen.contains(QRect(place, size)));
    }
}

// On a small screen no place at the window's size may leave the hit in view: the window then
// shrinks into the largest room beside, above or below the hit. A hit that runs on from one
// page to the next is two parts, each kept in view.
TEST(FindPlacement, OnASmallScreenTheWindowShrinksOutOfTheHitsWay) {
    const QRect screen(0, 0, 800, 600);
    const QRect reader(0, 0, 800, 600);
    const QSize size(460, 380);
    const QSize least(260, 200);
    struct Case {
        const char* name;
        QPoint at;
        std::vector<QRect> parts;
        QRect expected;
    };
    const Case cases[] = {
        {"clear of the hit: it stays at its size", {300, 90}, {{100, 500, 60, 18}}, {{300, 90}, size}},
        {"a place at its size is clear: it moves", {300, 90}, {{600, 100, 60, 18}}, {{40, 90}, size}},
        {"the end of a line of the left page: shrunk to its left",
         {300, 90},
         {{380, 300, 60, 18}},
         {0, 90, 368, 380}},
        {"the start of a line of the right page: shrunk to its right",
         {0, 90},
         {{330, 300, 40, 18}},
         {382, 90, 418, 380}},
        {"a hit wrapped over two lines of the left page: the most room is to its right",
         {100, 100},
         {{100, 280, 290, 36}},
         {402, 100, 398, 380}},
        {"a hit across the spread: between its parts, where their union leaves no room",
         {300, 40},
         {{330, 540, 60, 18}, {500, 60, 60, 18}},
         {{300, 90}, size}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect place = clearFrameFor(QRect(c.at, size), c.parts, reader, screen, least);
        EXPECT_EQ(place, c.expected);
        for (const QRect& part : c.parts)
            EXPECT_FALSE(place.intersects(part));
        EXPECT_TRUE(screen.contains(place));
        EXPECT_GE(place.width(), least.width());
        EXPECT_GE(place.height(), least.height());
        EXPECT_LE(place.width(), size.width());
        EXPECT_LE(place.height(), size.height());
    }
    // A place that fills the screen leaves the window where it is.
    const QRect all = clearFrameFor(QRect({100, 100}, size), {screen}, reader, screen, least);
    EXPECT_EQ(all, QRect({100, 100}, size));
}
