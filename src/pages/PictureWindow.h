#pragma once
// A picture of the book shown whole in a window of its own: as large as the screen lets it
// be (never more than twice its own size), its shape kept, on a dark ground, decoded at the
// size shown. Its alt text is its title and its accessible name; a picture without one is
// "Picture", never its file name. Esc, a click or a double-click closes it.
#include "platform/PageBox.h"

#include <QDialog>

class QLabel;

class PictureWindow : public QDialog {
    Q_OBJECT
  public:
    explicit PictureWindow(QWidget* parent = nullptr);
    // Shows the picture of that file, its own size `own` in pixels.
    void showPicture(const BoxPicture& picture, QSize own);
    // The size it is shown at (for tests); empty when it could not be read.
    QSize shownSize() const { return shown_; }

  protected:
    void mousePressEvent(QMouseEvent* e) override;

  private:
    QLabel* label_;
    QSize shown_;
};
