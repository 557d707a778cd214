#pragma once
// A page box: the read-only text widget that shows one page of the book (Page(0), Page(1)),
// and whose configuration the measuring box copies. White, no frame, no scroll bars; it
// wraps at word boundaries, or anywhere inside a word wider than a line. Double-click
// selects a word. A page never scrolls and shows no caret; the wheel and the paging keys
// are handed on to whoever turns the pages, and the wheel does not zoom.
#include "platform/TextMeasurer.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <utility>
#include <vector>

// The look of one paragraph of a page box's text: the paragraph that begins at `position`
// of the text given to setText.
struct BlockLook {
    int position = 0;
    ParagraphLook look;
};

// A stretch of a page box's text drawn on a ground of its own colour under the text (a
// highlight): the characters [from, to) of the text given to setText. With a note, a small
// mark stands at its end, and the note is the tooltip over it.
struct TextMark {
    int from = 0;
    int to = 0;
    QColor fill;
    QString note;
};

class PageBox : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit PageBox(QWidget* parent = nullptr);

    // Shows the text; CR LF, a lone LF and a lone CR each break the line once.
    void setText(const QString& text);
    // Shows the text with its paragraphs set in their looks (a book shown with its own look):
    // each block is laid out with its formats, narrower by its indent, placed at its
    // alignment and below its room above, exactly as TextMeasurer lays out a paragraph with
    // that look (small capitals too: both draw them through a document's layout). A paragraph
    // given no look is set as setText sets it.
    void setText(const QString& text, const std::vector<BlockLook>& looks);
    // Whether the text on show was given looks.
    bool hasLook() const { return hasLook_; }
    // The text exactly as it was given to setText.
    const QString& text() const { return text_; }
    // The paper and the ink of the page (white and black unless the reader chose others).
    // Only the colours change: the text is laid out as before.
    void setColours(const QColor& paper, const QColor& ink);

    // Where the character at `position` of the text stands in the box's document, which
    // takes a CR LF pair as one line break.
    int documentPosition(int position) const;
    // Selects the characters [from, to) of the text, as a double-click selects a word.
    void selectText(int from, int to);
    // Takes the selection away.
    void clearSelection();
    // The selection as characters [from, to) of the text; empty (from == to) for none.
    std::pair<int, int> selectedRange() const;
    // The position in the text of a position in the box's document (documentPosition's other
    // half).
    int textPosition(int documentPosition) const;
    // The character of the text nearest a point of the box's viewport; -1 for no text.
    int textPositionAt(const QPoint& point) const;

    // The stretches drawn under the text (PageBoxMarks.cpp); none by default. Only the
    // drawing changes.
    void setMarks(std::vector<TextMark> marks);
    const std::vector<TextMark>& marks() const { return marks_; }
    // Where mark i stands in the box's viewport: one rectangle a line it runs over.
    std::vector<QRectF> markRects(size_t i) const;
    // The mark under a point of the viewport, -1 for none.
    int markAt(const QPoint& viewportPoint) const;
    // With the foot on, the last paragraph of a text of more than one (a page's number line)
    // is drawn at the foot of the box, its last line's bottom on the bottom of the text area,
    // so that it stands at the same height on every page; the lines above stay where they
    // are laid out and nothing is wrapped anew. Off by default (the measuring box).
    void setFootPinned(bool on);

    // Justified lines: each line stretched to both edges but a paragraph's last, which
    // stands as it was. Only the drawing changes: every line breaks where it broke before, so
    // a measurer made from a box without it counts the same lines. With the foot pinned, the
    // paragraph before the foot runs on into the next page when the text before the foot
    // does not end with a line break: its last line is stretched too.
    void setJustified(bool on);
    bool justified() const { return justified_; }
    // The text set in from every edge of the box by this many pixels (0, the usual, sets it
    // in by the document margin only). The lines wrap at the narrower width and the text area
    // is shorter by the margins above and below.
    void setPageMargin(int pixels);
    int pageMargin() const { return margin_; }

    // The font, line width and text option this box lays its text out with, for a
    // TextMeasurer that must wrap exactly as the box does. Works on a hidden box too.
    MeasureConfig measureConfig();
    // Number of display lines the box's text takes, laid out at the box's current width.
    int displayLineCount();
    // The height of the area the text is drawn in, in pixels.
    int textAreaHeight();
    // The height the lines of a page may take without being cut off: from the top of the
    // first line, below the document margin, to the bottom of the area the text is drawn in.
    int linesAreaHeight();

  signals:
    // The wheel turned by whole notches: 1 for each notch towards the reader (forward),
    // -1 for each notch away.
    void wheelTurned(int spreads);
    // A paging key (Page Up/Down, the arrows, Home, End) pressed without a modifier.
    void pagingKey(int key);
    // A double-click has selected the word under the pointer.
    void doubleClicked();
    // A drag that selects text went on past the left or the right edge of the box: the
    // pointer, on the screen, may be over the facing page.
    void dragRanPast(QPoint globalPos);
    // The left button went down in the box (a click or a drag begins).
    void pressed();
    // A click (pressed and let go in one place, nothing selected) on character `position`.
    void clickedAt(int position);

  protected:
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    bool viewportEvent(QEvent* e) override;

  private:
    void applyPendingResize();
    void replaceText(const QString& text);
    void alignRightToLeftParagraphs();
    void pinLastParagraphToFoot();
    void stretchRunningOnParagraph();
    QTextBlock runningOnBlock() const;
    void layOutLookedBlocks();
    void paintMarks();

    QString text_;
    int wheelAngle_ = 0; // wheel travel not yet turned into a spread
    bool footPinned_ = false;
    bool justified_ = false;
    int margin_ = 0;
    bool hasLook_ = false;
    std::vector<BlockLook> looks_; // the looks of the text on show, when it has them
    std::vector<TextMark> marks_;
    QPoint pressedAt_{-1, -1}; // where the left button went down, while it is down
};
