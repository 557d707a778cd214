#pragma once
// A command button whose caption wraps at blanks onto further lines inside the button when
// it does not fit on one, so a dialog keeps its own size whatever font the buttons get.
// The caption is centred in the button's contents area; a word that is wider than that area
// on its own, or lines that are taller than it, are drawn in a smaller size of the button's
// font until they fit. text() stays the whole caption (for shortcuts and assistive tools).
#include <QPushButton>

class WrappingButton : public QPushButton {
    Q_OBJECT
  public:
    explicit WrappingButton(const QString& text, QWidget* parent = nullptr);

    // The area inside the button's frame that the caption is drawn in.
    QRect captionArea() const;
    // The font the caption is drawn in: the button's own font, or a smaller size of it when
    // the caption would not fit the area otherwise.
    QFont captionFont() const;
    // The space the wrapped caption takes, centred in captionArea().
    QRect captionRect() const;
    // How many lines the caption is drawn on.
    int captionLineCount() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
};
