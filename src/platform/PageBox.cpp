#include "platform/PageBox.h"

#include <QCoreApplication>
#include <QPlainTextDocumentLayout>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextLayout>

PageBox::PageBox(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setUndoRedoEnabled(false);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
}

void PageBox::setText(const QString& text) {
    text_ = text;
    setPlainText(text);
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
