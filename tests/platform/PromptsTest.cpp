#include "platform/Prompts.h"
#include "support/Accessibility.h"

#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

// Message boxes are plain: no icon, no minimise or maximise box, the exact text and title,
// and never narrower than it takes for the title to show whole.
TEST(MessageBox, PlainAndWideEnoughForItsTitle) {
    struct Case {
        const char* text;
        QMessageBox::StandardButtons buttons;
    };
    const Case cases[] = {
        {"24-bit color", QMessageBox::Ok},
        {"Quit now?", QMessageBox::Yes | QMessageBox::No},
        {"The book /tmp/a.rtf could not be opened.\rThe file is not a rich-text (RTF) file.",
         QMessageBox::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        auto box = makeMessageBox(nullptr, AppTitle, text, c.buttons);
        EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
        EXPECT_EQ(box->iconPixmap().isNull(), true);
        EXPECT_EQ(box->windowTitle(), AppTitle);
        EXPECT_EQ(box->text(), text);
        EXPECT_EQ(box->standardButtons(), c.buttons);
        expectFixedDialog(box.get());
        box->show();
        QApplication::processEvents();
        EXPECT_GE(box->width(), messageBoxMinimumWidth(AppTitle));
        box->hide();
    }
    EXPECT_GT(messageBoxMinimumWidth(AppTitle), 120);
}
