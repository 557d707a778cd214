#pragma once
// What assistive tools see of a window: the names of its controls and its title-bar boxes.
#include <QAbstractButton>
#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>
#include <gtest/gtest.h>

// The name assistive tools read for the widget.
inline QString accessibleNameOf(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name) : QString();
}

// A fixed-border dialog: a title and a close box, no minimise or maximise box.
inline void expectFixedDialog(QWidget* form) {
    const Qt::WindowFlags f = form->windowFlags();
    EXPECT_FALSE(f & Qt::WindowMinimizeButtonHint) << form->objectName().toStdString();
    EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint) << form->objectName().toStdString();
    EXPECT_TRUE(f & Qt::WindowCloseButtonHint) << form->objectName().toStdString();
    EXPECT_TRUE(f & Qt::WindowTitleHint) << form->objectName().toStdString();
}

// Every control of the form has an object name and a name for assistive tools; a button's
// name is its caption.
inline void expectNamedControls(QWidget* form) {
    for (QWidget* w : form->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QListWidget*>(w) ||
                             qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
                             qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QGroupBox*>(w) ||
                             qobject_cast<QLabel*>(w);
        if (!control) continue;
        SCOPED_TRACE(w->metaObject()->className());
        EXPECT_FALSE(w->objectName().isEmpty());
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_FALSE(accessibleNameOf(w).isEmpty());
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            EXPECT_EQ(accessibleNameOf(w), b->text());
        }
    }
}
