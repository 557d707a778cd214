#include "platform/WrappingButton.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

constexpr int CaptionFlags = Qt::AlignCenter | Qt::TextWordWrap;
// The smallest size a caption is shrunk to; below it the caption is drawn as it comes.
constexpr double SmallestPointSize = 5.0;

// The space the caption takes in the font, wrapped at blanks within the given width.
QRect wrappedBounds(const QFont& font, const QRect& area, const QString& text) {
    return QFontMetrics(font).boundingRect(area, CaptionFlags, text);
}

bool fits(const QFont& font, const QRect& area, const QString& text) {
    const QRect r = wrappedBounds(font, area, text);
    return r.width() <= area.width() && r.height() <= area.height();
}

} // namespace

WrappingButton::WrappingButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

QRect WrappingButton::captionArea() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
}

QFont WrappingButton::captionFont() const {
    const QRect area = captionArea();
    QFont f = font();
    if (area.isEmpty() || fits(f, area, text())) return f;
    // Point sizes, or pixel sizes for a font given in pixels, shrink a half step at a time.
    if (f.pointSizeF() > 0) {
        for (double size = f.pointSizeF() - 0.5; size >= SmallestPointSize; size -= 0.5) {
            f.setPointSizeF(size);
            if (fits(f, area, text())) return f;
        }
    } else if (f.pixelSize() > 0) {
        for (int size = f.pixelSize() - 1; size >= 7; --size) {
            f.setPixelSize(size);
            if (fits(f, area, text())) return f;
        }
    }
    return font();
}

QRect WrappingButton::captionRect() const {
    return wrappedBounds(captionFont(), captionArea(), text());
}

int WrappingButton::captionLineCount() const {
    const QFontMetrics metrics(captionFont());
    return std::max(1, (captionRect().height() + metrics.leading()) / metrics.lineSpacing());
}

void WrappingButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    // The frame, the background and the focus mark as any button; the caption on top.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    painter.setFont(captionFont());
    QRect area = captionArea();
    if (isDown() || isChecked())
        area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    style()->drawItemText(&painter, area, CaptionFlags, option.palette, isEnabled(), caption,
                          QPalette::ButtonText);
}
