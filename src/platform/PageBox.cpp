#include "platform/PageBox.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextDocumentLayout>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

PageBox::PageBox(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    // Selectable by the mouse only: no caret, and the keys turn pages instead.
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Each paragraph runs in its own direction, whatever the direction of the window (and
    // stands flush right when that is right to left: see alignRightToLeftParagraphs).
    QTextOption option = document()->defaultTextOption();
    option.setTextDirection(Qt::LayoutDirectionAuto);
    document()->setDefaultTextOption(option);
    setUndoRedoEnabled(false);
    setColours(Qt::white, Qt::black);
    setAutoFillBackground(true);
    // A page always shows from its first line: nothing (a drag past the edge, a key, the
    // wheel) scrolls it.
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) {
        connect(bar, &QScrollBar::valueChanged, this, [bar](int value) {
            if (value != 0) bar->setValue(0);
        });
    }
}

void PageBox::setColours(const QColor& paper, const QColor& ink) {
    QPalette pal = palette();
    pal.setColor(QPalette::Base, paper);
    pal.setColor(QPalette::Window, paper);
    pal.setColor(QPalette::Text, ink);
    setPalette(pal);
}

void PageBox::wheelEvent(QWheelEvent* e) {
    e->accept();
    // Ctrl with the wheel would zoom a text box; a page keeps the display font.
    if (e->modifiers() & Qt::ControlModifier) return;
    // One spread for each notch (120 eighths of a degree); finer wheels add up to one.
    wheelAngle_ += e->angleDelta().y();
    while (wheelAngle_ <= -120) {
        wheelAngle_ += 120;
        emit wheelTurned(1);
    }
    while (wheelAngle_ >= 120) {
        wheelAngle_ -= 120;
        emit wheelTurned(-1);
    }
}

void PageBox::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
        e->accept();
        if ((e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) emit pagingKey(e->key());
        return;
    default:
        QPlainTextEdit::keyPressEvent(e);
    }
}

void PageBox::setText(const QString& text) {
    // The same page again (a re-cut puts the first spread on show twice) keeps its layout;
    // only what setting the text would also do is done: no selection, the caret at the top.
    if (text == text_ && !text.isEmpty() && !hasLook_) {
        moveCursor(QTextCursor::Start);
        return;
    }
    text_ = text;
    hasLook_ = false;
    looks_.clear();
    replaceText(text);
}

// Setting the text gives the whole of it the format at the caret: after a word of a heading
// was selected (a hit of Find, a double-click), the next page would be set in the heading's
// format. The caret goes to a fresh start without a format first.
void PageBox::replaceText(const QString& text) {
    QTextCursor cursor(document());
    cursor.setCharFormat(QTextCharFormat());
    setTextCursor(cursor);
    setPlainText(text);
}

namespace {
// Where a block's look is kept in its block format: the indent it was given and its
// alignment (the plain-text layout reads neither; layOutLookedBlocks does).
constexpr int LookIndent = QTextFormat::UserProperty + 30;
constexpr int LookAlignment = QTextFormat::UserProperty + 31;
constexpr int LookSpaceAbove = QTextFormat::UserProperty + 32;
} // namespace

void PageBox::setText(const QString& text, const std::vector<BlockLook>& looks) {
    if (looks.empty()) {
        setText(text);
        return;
    }
    text_ = text;
    replaceText(text);
    hasLook_ = true;
    looks_ = looks;
    QTextCursor cursor(document());
    const int end = static_cast<int>(text_.size());
    for (const BlockLook& block : looks) {
        for (const QTextLayout::FormatRange& range : block.look.formats) {
            const int from = std::clamp(block.position + range.start, 0, end);
            const int to = std::clamp(from + range.length, from, end);
            if (from == to) continue;
            cursor.setPosition(documentPosition(from));
            cursor.setPosition(documentPosition(to), QTextCursor::KeepAnchor);
            cursor.setCharFormat(range.format);
        }
        if (block.look.indent == 0 && block.look.alignment == Qt::AlignLeft &&
            block.look.spaceAbove <= 0)
            continue;
        cursor.setPosition(documentPosition(std::clamp(block.position, 0, end)));
        QTextBlockFormat format = cursor.blockFormat();
        format.setProperty(LookIndent, block.look.indent);
        format.setProperty(LookAlignment, static_cast<int>(block.look.alignment));
        format.setProperty(LookSpaceAbove, std::max(0, block.look.spaceAbove));
        cursor.setBlockFormat(format);
    }
    moveCursor(QTextCursor::Start);
    layOutLookedBlocks();
}

// The plain-text layout lays every block out at the whole width, aligned to the left, from
// its top. A block with an indent, an alignment or room above it is laid out again as the
// measurer lays its paragraph out: narrower by its indent, each line placed at the alignment,
// the first that much lower; its height is the room and its lines, and the blocks below it
// follow it. Done before the box is drawn or measured, as the
// document lays a block out anew after every change.
void PageBox::layOutLookedBlocks() {
    if (!hasLook_) return;
    QTextDocument* doc = document();
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(doc->documentLayout());
    const qreal margin = doc->documentMargin();
    // The width the plain-text layout wraps at: the viewport's (the box wraps at its width).
    applyPendingResize();
    const int textWidth = viewport()->width();
    const qreal available = (textWidth <= 0 ? qreal(INT_MAX) : qreal(textWidth)) - 2 * margin;
    for (QTextBlock b = doc->firstBlock(); b.isValid(); b = b.next()) {
        const QTextBlockFormat format = b.blockFormat();
        if (!format.hasProperty(LookIndent)) continue;
        layout->ensureBlockLayout(b);
        const qreal indent = indentWithin(available, format.doubleProperty(LookIndent));
        const auto alignment = static_cast<Qt::Alignment>(format.intProperty(LookAlignment));
        const bool rightToLeft = b.text().isRightToLeft();
        QTextLayout* lines = b.layout();
        const qreal width = available - indent;
        lines->beginLayout();
        qreal y = format.intProperty(LookSpaceAbove);
        for (;;) {
            QTextLine line = lines->createLine();
            if (!line.isValid()) break;
            line.setLeadingIncluded(true);
            line.setLineWidth(width);
            qreal free = width - line.naturalTextWidth();
            if (alignment & Qt::AlignHCenter)
                free /= 2;
            else if (!(alignment & Qt::AlignRight) && !rightToLeft)
                free = 0;
            line.setPosition(QPointF(margin + indent + std::max(qreal(0), free), y));
            y += line.height();
            if (line.leading() < 0) y += std::ceil(line.leading());
        }
        lines->endLayout();
    }
}

int PageBox::documentPosition(int position) const {
    position = std::clamp(position, 0, static_cast<int>(text_.size()));
    int pairs = 0;
    for (qsizetype i = text_.indexOf(u"\r\n"); i >= 0 && i + 2 <= position;
         i = text_.indexOf(u"\r\n", i + 2))
        ++pairs;
    return position - pairs;
}

void PageBox::selectText(int from, int to) {
    QTextCursor cursor(document());
    cursor.setPosition(documentPosition(from));
    cursor.setPosition(documentPosition(to), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void PageBox::clearSelection() {
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) return;
    cursor.clearSelection();
    setTextCursor(cursor);
}

// A hidden widget gets its resize events only when it is shown, and the document takes
// its wrap width from the viewport's resize event. Deliver a pending one now, as showing
// the box would, so the layout is at the box's current width.
void PageBox::applyPendingResize() {
    for (QWidget* w : {static_cast<QWidget*>(this), viewport()}) {
        if (!w->testAttribute(Qt::WA_PendingResizeEvent)) continue;
        QResizeEvent event(w->size(), QSize());
        QCoreApplication::sendEvent(w, &event);
        w->setAttribute(Qt::WA_PendingResizeEvent, false);
    }
}

MeasureConfig PageBox::measureConfig() {
    applyPendingResize();
    QTextDocument* doc = document();
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(doc->documentLayout());
    const QTextBlock first = doc->firstBlock();
    layout->ensureBlockLayout(first);
    MeasureConfig config;
    config.font = doc->defaultFont();
    config.option = doc->defaultTextOption();
    // Read the width back from a laid-out line: it is what the document really used
    // (the viewport width less the document margins, or "unlimited" for a zero width).
    config.lineWidth = first.layout()->lineAt(0).width();
    return config;
}

int PageBox::displayLineCount() {
    applyPendingResize();
    layOutLookedBlocks();
    QTextDocument* doc = document();
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(doc->documentLayout());
    int lines = 0;
    for (QTextBlock b = doc->firstBlock(); b.isValid(); b = b.next()) {
        layout->ensureBlockLayout(b);
        lines += b.layout()->lineCount();
    }
    return lines;
}

int PageBox::textAreaHeight() {
    applyPendingResize();
    return viewport()->height();
}

int PageBox::linesAreaHeight() {
    return std::max(0,
                    textAreaHeight() - static_cast<int>(std::ceil(document()->documentMargin())));
}

// The plain-text layout aligns every paragraph to the left, whatever its direction. A page
// moves the lines of a right-to-left paragraph (Arabic, Hebrew) flush right before it is
// drawn; their wrapping and height stay as laid out, so the measurer's counts hold.
void PageBox::alignRightToLeftParagraphs() {
    QTextDocument* doc = document();
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(doc->documentLayout());
    for (QTextBlock b = doc->firstBlock(); b.isValid(); b = b.next()) {
        if (!b.text().isRightToLeft() || b.blockFormat().hasProperty(LookIndent)) continue;
        // Justified, the layout sets a right-to-left paragraph itself: its stretched lines fill
        // the width and it puts the last line flush right within its line (moving that line
        // as well would push it past the right edge).
        if (justified_) continue;
        layout->ensureBlockLayout(b);
        QTextLayout* lines = b.layout();
        for (int i = 0; i < lines->lineCount(); ++i) {
            QTextLine line = lines->lineAt(i);
            const qreal left = doc->documentMargin() + line.width() - line.naturalTextWidth();
            if (line.x() != left) line.setPosition(QPointF(left, line.y()));
        }
    }
}

void PageBox::setJustified(bool on) {
    if (justified_ == on) return;
    justified_ = on;
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(on ? Qt::AlignJustify : Qt::AlignLeft);
    document()->setDefaultTextOption(option); // lays the text out again, breaking as before
    // A stretched last line keeps its stretch in its block's layout: a new document drops it.
    // The page is set again with its look, if it has one.
    if (!on && !text_.isEmpty()) {
        const QString text = text_;
        if (hasLook_) {
            const std::vector<BlockLook> looks = looks_;
            setText(text, looks);
        } else {
            replaceText(text);
        }
    }
    viewport()->update();
}

void PageBox::setPageMargin(int pixels) {
    pixels = std::max(0, pixels);
    if (margin_ == pixels) return;
    margin_ = pixels;
    setViewportMargins(pixels, pixels, pixels, pixels);
}

// The paragraph that runs on into the next page: the last one before the foot (the blank
// line and the number line), when the page's text ends inside it.
QTextBlock PageBox::runningOnBlock() const {
    const QTextDocument* doc = document();
    const QTextBlock number = doc->lastBlock();
    if (!justified_ || !footPinned_ || number == doc->firstBlock()) return {};
    const QTextBlock blank = number.previous();
    if (!blank.isValid() || blank == doc->firstBlock() || !blank.text().isEmpty()) return {};
    const QTextBlock last = blank.previous();
    if (!last.isValid() || last == doc->firstBlock() || last.text().isEmpty()) return {};
    return last;
}

// Forced justification stretches a paragraph's last line as well; the lines break where
// they did, so nothing moves between lines.
void PageBox::stretchRunningOnParagraph() {
    const QTextBlock block = runningOnBlock();
    if (!block.isValid()) return;
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document()->documentLayout());
    layout->ensureBlockLayout(block);
    block.layout()->setFlags(Qt::TextJustificationForced);
}

void PageBox::setFootPinned(bool on) {
    if (footPinned_ == on) return;
    footPinned_ = on;
    if (!on) {
        // Back where the layout put it: lay the last paragraph out anew.
        document()->markContentsDirty(document()->lastBlock().position(),
                                      document()->lastBlock().length());
    }
    viewport()->update();
}

// Moves the lines of the last paragraph down (or back up, when the box grew shorter, but
// never above where the layout put them) so that its last line ends on the bottom of the text
// area. Only their drawing position changes: the wrapping and the other lines stay.
void PageBox::pinLastParagraphToFoot() {
    QTextDocument* doc = document();
    const QTextBlock last = doc->lastBlock();
    if (!footPinned_ || last == doc->firstBlock()) return;
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(doc->documentLayout());
    layout->ensureBlockLayout(last);
    QTextLayout* lines = last.layout();
    if (lines->lineCount() == 0) return;
    const QTextLine final = lines->lineAt(lines->lineCount() - 1);
    const qreal top = blockBoundingGeometry(last).translated(contentOffset()).top();
    const qreal drop = std::max(viewport()->height() - (top + final.y() + final.height()),
                                -lines->lineAt(0).y()); // the layout puts the first line at 0
    if (drop == 0) return;
    for (int i = 0; i < lines->lineCount(); ++i) {
        QTextLine line = lines->lineAt(i);
        line.setPosition(QPointF(line.x(), line.y() + drop));
    }
}

void PageBox::paintEvent(QPaintEvent* e) {
    stretchRunningOnParagraph();
    alignRightToLeftParagraphs();
    layOutLookedBlocks();
    pinLastParagraphToFoot();
    paintMarks();
    QPlainTextEdit::paintEvent(e);
}

void PageBox::mouseDoubleClickEvent(QMouseEvent* e) {
    QPlainTextEdit::mouseDoubleClickEvent(e);
    emit doubleClicked();
}
