#include "platform/Windows.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

// A dialog shown modal by its caller: a window of its own, kept above the window below it,
// which is disabled while the dialog is on show and enabled again once it hides itself.
TEST(ModalDialog, StaysAboveTheWindowBelowWhichWaitsForIt) {
    QWidget main;
    main.resize(400, 300);
    main.show();
    QWidget dialog(nullptr, FixedDialogFlags);
    dialog.resize(100, 80);

    bool seen = false;
    QTimer::singleShot(0, &dialog, [&] {
        seen = true;
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(main.isEnabled());
        ASSERT_NE(dialog.windowHandle(), nullptr);
        EXPECT_EQ(dialog.windowHandle()->transientParent(), main.windowHandle());
        dialog.hide();
    });
    runModal(&dialog, &main);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(main.isEnabled());
}

// Without a window below (a test's host, the bookshelf before the main window shows) the
// dialog is shown all the same.
TEST(ModalDialog, ShowsWithNothingBelow) {
    QWidget dialog(nullptr, FixedDialogFlags);
    bool seen = false;
    QTimer::singleShot(0, &dialog, [&] {
        seen = dialog.isVisible();
        dialog.hide();
    });
    runModal(&dialog, nullptr);
    EXPECT_TRUE(seen);
}
