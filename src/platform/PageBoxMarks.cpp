// What the page box draws under its text (highlights, TextMark), and the mouse: a drag that
// runs past the box's edge, a click, the note of a mark as its tooltip.
#include "platform/PageBox.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolTip>
#include <algorithm>
#include <cmath>

// Marks are kept as ranges of the text but drawn and hit by pixel, so the code here converts
// between text positions, document positions and viewport points. markRects turns a mark into
// rectangles from the layout of the moment; painting, hit testing and the tooltip share it, so
// they agree on where a mark stands. The mouse handlers share pressedAt_, set by a press, read by
// moves and cleared by the release, with (-1, -1) for no left press.
std::pair<int, int> PageBox::selectedRange() const {
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) return {0, 0};
    return {textPosition(cursor.selectionStart()), textPosition(cursor.selectionEnd())};
}

// Walks the text from its start, one document character a step. In "a\r\nb", document position 2
// takes a step of 1 and a step of 2 and gives 3, the place of "b". A negative position counts as
// 0, and one past the end gives the text's size.
int PageBox::textPosition(int documentPosition) const {
    // Each CR LF before the place is one character of the document and two of the text.
    int position = 0;
    int left = std::max(documentPosition, 0);
    const int size = static_cast<int>(text_.size());
    while (left > 0 && position < size) {
        position += text_.at(position) == QLatin1Char('\r') && position + 1 < size &&
                            text_.at(position + 1) == QLatin1Char('\n')
                        ? 2
                        : 1;
        --left;
    }
    return std::min(position, size);
}

int PageBox::textPositionAt(const QPoint& point) const {
    if (text_.isEmpty()) return -1;
    return textPosition(cursorForPosition(point).position());
}

void PageBox::setMarks(std::vector<TextMark> marks) {
    marks_ = std::move(marks);
    viewport()->update();
}

// Nothing is cached, so the rectangles follow a resize or a new text. An index past the list or an
// empty range gives no rectangles.
std::vector<QRectF> PageBox::markRects(size_t i) const {
    std::vector<QRectF> rects;
    if (i >= marks_.size()) return rects;
    const int from = documentPosition(marks_[i].from), to = documentPosition(marks_[i].to);
    if (to <= from) return rects;
    const QPointF offset = contentOffset();
    for (QTextBlock b = document()->findBlock(from); b.isValid() && b.position() < to;
         b = b.next()) {
        const QTextLayout* layout = b.layout();
        if (!b.isVisible() || !layout) continue;
        const QRectF geometry = blockBoundingGeometry(b).translated(offset);
        for (int l = 0; l < layout->lineCount(); ++l) {
            const QTextLine line = layout->lineAt(l);
            // The mark is clipped to the line in positions of the block. With lines of 10
            // characters, a mark over [5, 20) gives [5, 10) and [10, 20); on the third line both
            // ends are 20 and it is skipped.
            const int a = std::max(from - b.position(), line.textStart());
            const int z = std::min(to - b.position(), line.textStart() + line.textLength());
            if (z <= a) continue;
            // In right-to-left text the end lies left of the start, hence the minimum and the
            // absolute width. cursorToX already counts the line's own x, so only its y is added
            // below.
            const qreal x1 = line.cursorToX(a), x2 = line.cursorToX(z);
            rects.emplace_back(geometry.left() + std::min(x1, x2), geometry.top() + line.y(),
                               std::abs(x2 - x1), line.height());
        }
    }
    return rects;
}

int PageBox::markAt(const QPoint& viewportPoint) const {
    // The mark drawn last (the one on top) first.
    for (size_t i = marks_.size(); i-- > 0;)
        for (const QRectF& r : markRects(i))
            if (r.contains(viewportPoint)) return static_cast<int>(i);
    return -1;
}

// Under the text, before the text edit draws it (it leaves the ground as the box filled it):
// each mark's lines on its fill, and at the end of a mark with a note a small corner in ink.
void PageBox::paintMarks() {
    if (marks_.empty()) return;
    // The painter is local so that it ends on return, before the text edit opens its own on the
    // viewport.
    QPainter painter(viewport());
    const QColor ink = palette().color(QPalette::Text);
    for (size_t i = 0; i < marks_.size(); ++i) {
        const std::vector<QRectF> rects = markRects(i);
        for (const QRectF& r : rects) painter.fillRect(r, marks_[i].fill);
        if (marks_[i].note.isEmpty() || rects.empty()) continue;
        const QRectF& last = rects.back();
        // A third of the line's height, at least 4: a line of 24 gives 8, one of 9 gives 4.
        const qreal side = std::max<qreal>(4, last.height() / 3);
        QPainterPath corner;
        corner.moveTo(last.right() - side, last.top());
        corner.lineTo(last.right(), last.top());
        corner.lineTo(last.right(), last.top() + side);
        corner.closeSubpath();
        painter.fillPath(corner, ink);
    }
}

void PageBox::mousePressEvent(QMouseEvent* e) {
    pressedAt_ = e->button() == Qt::LeftButton ? e->position().toPoint() : QPoint(-1, -1);
    if (e->button() == Qt::LeftButton) emit pressed();
    QPlainTextEdit::mousePressEvent(e);
}

void PageBox::mouseMoveEvent(QMouseEvent* e) {
    // The base class extends the selection first, so a receiver of dragRanPast finds it up to
    // date.
    QPlainTextEdit::mouseMoveEvent(e);
    const int x = e->position().toPoint().x();
    if ((e->buttons() & Qt::LeftButton) && pressedAt_.x() >= 0 &&
        (x < 0 || x >= viewport()->width()))
        emit dragRanPast(e->globalPosition().toPoint());
}

void PageBox::mouseReleaseEvent(QMouseEvent* e) {
    QPlainTextEdit::mouseReleaseEvent(e);
    const QPoint at = e->position().toPoint();
    // A double-click does not pass through mousePressEvent, so its second release finds pressedAt_
    // cleared and is no click.
    const bool click = e->button() == Qt::LeftButton && pressedAt_.x() >= 0 &&
                       (at - pressedAt_).manhattanLength() < QApplication::startDragDistance();
    pressedAt_ = QPoint(-1, -1);
    if (click && !textCursor().hasSelection()) {
        const int position = textPositionAt(at);
        if (position >= 0) emit clickedAt(position);
    }
}

bool PageBox::viewportEvent(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(e);
        const int mark = markAt(help->pos());
        if (mark >= 0 && !marks_[static_cast<size_t>(mark)].note.isEmpty())
            QToolTip::showText(help->globalPos(), marks_[static_cast<size_t>(mark)].note,
                               viewport());
        else
            QToolTip::hideText();
        // Other events must reach the base class, which hands painting and the mouse on to their
        // handlers.
        return true;
    }
    return QPlainTextEdit::viewportEvent(e);
}
