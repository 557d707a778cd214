// The font dialog opens on the display font: its family as installed, in its regular style,
// at its size; what the user leaves as it was comes back unchanged.
#include "platform/Prompts.h"

#include <QApplication>
#include <QFontDialog>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs fn on the font dialog once it is on screen, from inside its own event loop.
void whenDialogShows(std::function<void(QFontDialog*)> fn) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, fn] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFontDialog*>(w);
            if (dialog && dialog->isVisible()) {
                timer->stop();
                timer->deleteLater();
                fn(dialog);
                return;
            }
        }
    });
    timer->start();
}

TEST(FontDialog, OpensOnTheDisplayFontInItsRegularStyle) {
    struct Case {
        QString name;
        double size;
        QString family; // the family the dialog shows
    };
    const Case cases[] = {
        {QStringLiteral("DejaVu Serif"), 14, QStringLiteral("DejaVu Serif")},
        {QStringLiteral("DejaVu Sans Mono"), 10, QStringLiteral("DejaVu Sans Mono")},
        {QStringLiteral("DejaVu Sans"), 20, QStringLiteral("DejaVu Sans")},
        // Not installed: the face that stands in for it.
        {QStringLiteral("MS Sans Serif"), 8,
         QFontInfo(QFont(QStringLiteral("MS Sans Serif"))).family()},
    };
    QtPrompts prompts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QFont opened;
        whenDialogShows([&](QFontDialog* d) {
            opened = d->currentFont();
            d->reject();
        });
        QString name = c.name;
        double size = c.size;
        EXPECT_FALSE(prompts.chooseFont(name, size));
        EXPECT_EQ(opened.family(), c.family);
        EXPECT_FALSE(opened.italic());
        EXPECT_EQ(opened.weight(), QFont::Normal);
        EXPECT_EQ(opened.stretch() == QFont::AnyStretch ? int(QFont::Unstretched)
                                                        : opened.stretch(),
                  int(QFont::Unstretched));
        EXPECT_EQ(opened.pointSizeF(), c.size);
        EXPECT_EQ(name, c.name); // cancelled: nothing changes
        EXPECT_EQ(size, c.size);
    }
}

TEST(FontDialog, WhatTheUserLeftAsItWasComesBackUnchanged) {
    QtPrompts prompts;
    // OK at once: a stand-in face is not a new name, a size shown rounded is not a new size.
    whenDialogShows([](QFontDialog* d) { d->accept(); });
    QString name = QStringLiteral("MS Sans Serif");
    double size = 8.25;
    ASSERT_TRUE(prompts.chooseFont(name, size));
    EXPECT_EQ(name, QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(size, 8.25);

    // A new size alone keeps the name; a new family comes back.
    whenDialogShows([](QFontDialog* d) {
        QFont f = d->currentFont();
        f.setPointSize(12);
        d->setCurrentFont(f);
        d->accept();
    });
    ASSERT_TRUE(prompts.chooseFont(name, size));
    EXPECT_EQ(name, QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(size, 12);

    whenDialogShows([](QFontDialog* d) {
        QFont f(QStringLiteral("DejaVu Serif"));
        f.setPointSize(12);
        d->setCurrentFont(f);
        d->accept();
    });
    ASSERT_TRUE(prompts.chooseFont(name, size));
    EXPECT_EQ(name, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(size, 12);
}

} // namespace
