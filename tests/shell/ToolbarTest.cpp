/*
 * Checks the toolbar's rules mostly as plain functions, without a window: picture files from a
 * colour depth, enabled buttons from the reader's state and the previous button set, and the index
 * caption from the window title. The last test starts the real reader through the fixture and
 * compares the names its buttons give to assistive tools with their tooltips. Button sets are
 * arrays in toolbar order: open, close, add to list, bookmark, index, change font, quit.
 */
#include "shell/Toolbar.h"
#include "ReaderFixture.h"
#include "core/ReaderState.h"
#include "support/Accessibility.h"

#include <QToolBar>
#include <gtest/gtest.h>

TEST(Toolbar, PictureSetFollowsColourDepth) {
    EXPECT_EQ(pictureFilesFor(8)[IndexButton], QStringLiteral("index16.bmp"));
    EXPECT_EQ(pictureFilesFor(8)[AddToListButton], QStringLiteral("add16.bmp"));
    EXPECT_EQ(pictureFilesFor(8)[BookmarkButton], QStringLiteral("book16.bmp"));
    // From 15 bits up the plain names are used; the names ending in 16 belong to the 8-bit set.
    for (int depth : {15, 16, 24, 32}) {
        EXPECT_EQ(pictureFilesFor(depth)[OpenButton], QStringLiteral("open.bmp"));
        EXPECT_EQ(pictureFilesFor(depth)[AddToListButton], QStringLiteral("addlist.bmp"));
        EXPECT_EQ(pictureFilesFor(depth)[ChangeFontButton], QStringLiteral("chfont.bmp"));
    }
    EXPECT_EQ(colorDepthMessage(24), QStringLiteral("24-bit color"));
}

TEST(Toolbar, EnablingRules) {
    using B = std::array<bool, ToolButtonCount>;
    const B allOff{};
    const B allOn{true, true, true, true, true, true, true};
    struct Case {
        const char* name;
        bool open, listed, unlisted;
        int pages;
        // The previous set matters for index alone, which in some cases keeps its state; the other
        // buttons follow from the book's state.
        B before;
        B expected;
        bool cutAnew = false; // the end of a load or a new pagination
    };
    // Bookmark needs a listed book of more than two pages: on with 5, off with 2. Index comes on
    // for a book added after opening if it has 5 pages, but with 2 it stays as it was.
    const Case cases[] = {
        {"no book", false, false, false, 0, allOn, {1, 0, 0, 0, 0, 1, 1}},
        {"opened off the list", true, false, true, 5, allOff, {1, 1, 1, 0, 0, 1, 1}},
        {"opened off the list, then added", true, true, true, 5, allOff, {1, 1, 0, 1, 1, 1, 1}},
        {"added, two pages: index keeps its state",
         true,
         true,
         true,
         2,
         allOn,
         {1, 1, 0, 0, 1, 1, 1}},
        {"listed book: index disabled until recomputed",
         true,
         true,
         false,
         5,
         allOn,
         {1, 1, 0, 1, 0, 1, 1}},
        {"listed book of two pages", true, true, false, 2, allOff, {1, 1, 0, 0, 0, 1, 1}},
        {"listed book cut anew: index on stays on",
         true,
         true,
         false,
         5,
         allOn,
         {1, 1, 0, 1, 1, 1, 1},
         true},
        {"listed book cut anew: index off stays off",
         true,
         true,
         false,
         5,
         allOff,
         {1, 1, 0, 1, 0, 1, 1},
         true},
        {"no book after a cut", false, false, false, 0, allOn, {1, 0, 0, 0, 0, 1, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh state for each case, so that no flag carries over from the one before.
        ReaderState s;
        s.BookIsOpen = c.open;
        s.BookIsListed = c.listed;
        s.OpenedUnlisted = c.unlisted;
        s.PageCount = c.pages;
        EXPECT_EQ(enabledButtons(s, c.before, c.cutAnew), c.expected);
    }
}

TEST(Toolbar, IndexCaptionTakesWhatFollowsTheFirstDash) {
    // The dash is at position 13, counted from 0, and the caption starts at 15, past the dash and
    // its space.
    EXPECT_EQ(indexFormCaption(QStringLiteral("Folvane 2.00 - War and Peace")),
              QStringLiteral("Index for War and Peace"));
    // Only the first dash parts program name and title; a later one belongs to the title.
    EXPECT_EQ(indexFormCaption(QStringLiteral("Folvane 2.00 - Love - and War")),
              QStringLiteral("Index for Love - and War"));
    EXPECT_EQ(indexFormCaption(QStringLiteral("Folvane 2.00")),
              QStringLiteral("Index for olvane 2.00"));
}

using ToolbarButtons = ReaderFixture;

// Assistive tools name each picture button by its tooltip.
TEST_F(ToolbarButtons, NamedByTheirTooltips) {
    ASSERT_TRUE(start());
    auto* bar = w->findChild<QToolBar*>(QStringLiteral("Toolbar"));
    ASSERT_NE(bar, nullptr);
    for (int i = 0; i < ToolButtonCount; ++i) {
        SCOPED_TRACE(toolButtons()[i].key.toStdString());
        QWidget* b = bar->widgetForAction(w->button(i));
        ASSERT_NE(b, nullptr);
        // Without this, two empty strings would pass the comparison below.
        EXPECT_FALSE(toolButtons()[i].tooltip.isEmpty());
        EXPECT_EQ(accessibleNameOf(b), toolButtons()[i].tooltip);
    }
}
