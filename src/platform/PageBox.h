#pragma once
// A page box: the read-only text widget that shows one page of the book (Page(0), Page(1)),
// and whose configuration the measuring box copies. White, no frame, no scroll bars; it
// wraps at word boundaries, or anywhere inside a word wider than a line. Double-click
// selects a word.
#include "platform/TextMeasurer.h"

#include <QPlainTextEdit>

class PageBox : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit PageBox(QWidget* parent = nullptr);

    // Shows the text; CR LF, a lone LF and a lone CR each break the line once.
    void setText(const QString& text);
    // The text exactly as it was given to setText.
    const QString& text() const { return text_; }

    // The font, line width and text option this box lays its text out with, for a
    // TextMeasurer that must wrap exactly as the box does. Works on a hidden box too.
    MeasureConfig measureConfig();
    // Number of display lines the box's text takes, laid out at the box's current width.
    int displayLineCount();
    // The height of the area the text is drawn in, in pixels.
    int textAreaHeight();

  private:
    void applyPendingResize();

    QString text_;
};
