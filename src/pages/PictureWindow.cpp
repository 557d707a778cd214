/*
 * Builds a dark, frameless-looking window around one label and puts a decoded book picture in it.
 * showPicture sets the names first, then works out a size the screen has room for, decodes at that
 * size and brings the window up. That size stays in shown_ until the next picture.
 */
#include "pages/PictureWindow.h"

#include "pages/PageLook.h"
#include "platform/PictureCache.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

PictureWindow::PictureWindow(QWidget* parent) : QDialog(parent), label_(new QLabel(this)) {
    setObjectName(QStringLiteral("PictureWindow"));
    label_->setObjectName(QStringLiteral("Picture"));
    label_->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label_);
    QPalette dark = palette();
    dark.setColor(QPalette::Window, QColor(24, 24, 24));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    setPalette(dark);
    setAutoFillBackground(true);
}

void PictureWindow::showPicture(const BoxPicture& picture, QSize own) {
    const QString name = picture.alt.isEmpty() ? tr("Picture") : picture.alt;
    setWindowTitle(name);
    setAccessibleName(name);
    label_->setAccessibleName(name);
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    // With no screen to ask, 1024 by 768 is assumed, which leaves 984 by 688 for the picture once
    // the frame is taken off.
    QSize room = screen ? screen->availableGeometry().size() : QSize(1024, 768);
    room -= QSize(40, 80); // the window's frame and title
    shown_ = shownPictureSize(own.isEmpty() ? picture.size : own, room);
    const QImage image = decodedPicture(picture.file, picture.offset, picture.length, shown_);
    // The decoder needs shown_, so it is set beforehand and emptied again when no image comes
    // back; the window then opens with the picture's name as text.
    if (image.isNull()) {
        shown_ = {};
        label_->setText(name);
        resize(320, 200);
    } else {
        label_->setPixmap(QPixmap::fromImage(image));
        resize(shown_);
    }
    show();
    raise();
    activateWindow();
}

void PictureWindow::mousePressEvent(QMouseEvent* e) {
    e->accept();
    close();
}
