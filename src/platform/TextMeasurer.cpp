#include "platform/TextMeasurer.h"

#include "platform/Hyphenation.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {
constexpr char16_t Cr = u'\r';
constexpr char16_t Lf = u'\n';

// The layout of the measurer's document for small capitals: it lays nothing out itself (a
// document's own layout would lay the paragraph out again after every change); the measurer
// lays out the block's text layout.
class NoDocumentLayout : public QAbstractTextDocumentLayout {
  public:
    using QAbstractTextDocumentLayout::QAbstractTextDocumentLayout;
    void draw(QPainter* /*painter*/, const PaintContext& /*context*/) override {}
    int hitTest(const QPointF& /*point*/, Qt::HitTestAccuracy /*accuracy*/) const override {
        return -1;
    }
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override { return {}; }
    QRectF frameBoundingRect(QTextFrame* /*frame*/) const override { return {}; }
    QRectF blockBoundingRect(const QTextBlock& /*block*/) const override { return {}; }

  protected:
    void documentChanged(int /*from*/, int /*removed*/, int /*added*/) override {}
};
} // namespace

bool sameLayout(const MeasureConfig& a, const MeasureConfig& b) {
    const QTextOption& x = a.option;
    const QTextOption& y = b.option;
    return a.font == b.font && a.lineWidth == b.lineWidth && x.alignment() == y.alignment() &&
           x.wrapMode() == y.wrapMode() && x.flags() == y.flags() &&
           x.tabStopDistance() == y.tabStopDistance() && x.tabs() == y.tabs() &&
           x.textDirection() == y.textDirection() && x.useDesignMetrics() == y.useDesignMetrics() &&
           (a.hyphenator == b.hyphenator ||
            (a.hyphenator && b.hyphenator && a.hyphenator->language() == b.hyphenator->language()));
}

QString hyphenRunOn(const Hyphenator& hyphenator, const QString& text, int from) {
    const int size = static_cast<int>(text.size());
    from = std::clamp(from, 0, size);
    const int to = TextMeasurer::findBreak(text, from, std::min(size, from + 80));
    std::vector<int> breaks;
    hyphenator.breaksIn(text, from, to, breaks);
    if (!breaks.empty() && breaks.back() == to) breaks.pop_back();
    return withSoftHyphens(text, from, to, breaks);
}

QString withSoftHyphens(const QString& text, int from, int to, const std::vector<int>& breaks) {
    QString out;
    out.reserve(to - from + static_cast<qsizetype>(breaks.size()));
    int at = from;
    for (const int b : breaks) {
        out.append(QStringView(text).mid(at, b - at));
        out.append(QChar(0x00AD));
        at = b;
    }
    out.append(QStringView(text).mid(at, to - at));
    return out;
}

bool hasSmallCaps(const ParagraphLook& look) {
    return std::any_of(look.formats.begin(), look.formats.end(), [](const auto& range) {
        return range.format.fontCapitalization() == QFont::SmallCaps;
    });
}

qreal indentWithin(qreal lineWidth, qreal indent) {
    return std::clamp(indent, qreal(0), std::floor(lineWidth / 4));
}

TextMeasurer::TextMeasurer(MeasureConfig config)
    : config_(std::move(config)), layout_(std::make_unique<QTextLayout>()),
      lookLayout_(std::make_unique<QTextLayout>()) {
    layout_->setFont(config_.font);
    layout_->setTextOption(config_.option);
    lookLayout_->setFont(config_.font);
    lookLayout_->setTextOption(config_.option);
    laidOut_ = layout_.get();
}

TextMeasurer::~TextMeasurer() = default;

// A page box's document gives a paragraph of one line the height of its laid-out line: the
// font's fractional ascent, descent and leading rounded up. The font metrics' whole-number
// line spacing is rounded to the nearest pixel and can be one pixel less, and a negative
// leading only draws the lines inside one paragraph closer; a book broken into short lines is
// mostly paragraphs of one line, so counting either would run lines off the page.
int TextMeasurer::lineSpacing() const {
    return std::max(1, lineHeightOf(QStringLiteral("ABCDE")));
}

int TextMeasurer::emptyLineHeight() const {
    return lineHeightOf(QString());
}

int TextMeasurer::lineHeightOf(const QString& oneLine) const {
    layOut(oneLine, 0, static_cast<int>(oneLine.size()));
    return lineAt(0, 0, true).height;
}

// The box stacks the lines of a paragraph at their height plus the negative leading rounded
// up, and a paragraph takes the height of its lines from the first top to the last bottom.
DisplayLine TextMeasurer::lineAt(int line, int from, bool last) const {
    const QTextLine l = laidOut_->lineAt(line);
    const auto clamp16 = [](qreal v) {
        return static_cast<std::uint16_t>(std::clamp(std::ceil(v), 0.0, 65535.0));
    };
    DisplayLine d;
    // A line's start in the text: its start in the layout less the soft hyphens before it.
    const int start = l.textStart();
    d.start = from + start -
              static_cast<int>(std::lower_bound(hyphens_.begin(), hyphens_.end(), start) -
                               hyphens_.begin());
    d.height = clamp16(l.height());
    d.gap = last || l.leading() >= 0 ? d.height : clamp16(l.height() + std::ceil(l.leading()));
    if (line == 0 && above_ > 0) {
        d.height = clamp16(qreal(d.height) + above_);
        d.gap = clamp16(qreal(d.gap) + above_);
    }
    return d;
}

bool TextMeasurer::isParagraphBreak(QChar c) {
    switch (c.unicode()) {
    case Cr:
    case Lf:
    case 0x2029: // paragraph separator
    case 0xFDD0: // the document's frame start mark
    case 0xFDD1: // the document's frame end mark
        return true;
    default:
        return false;
    }
}

int TextMeasurer::findBreak(const QString& text, int from, int to) {
    const QChar* p = text.constData();
    for (int i = from; i < to; ++i) {
        const char16_t c = p[i].unicode();
        // Most characters are far above the break characters; test the cheap case first.
        if (c > Cr && c < 0x2029) continue;
        if (isParagraphBreak(p[i])) return i;
    }
    return to;
}

int TextMeasurer::breakLength(const QString& text, int pos, int end) {
    if (text.at(pos) == QChar(Cr) && pos + 1 < end && text.at(pos + 1) == QChar(Lf)) return 2;
    return 1;
}

QString TextMeasurer::paragraphText(const QString& text, int from, int to) const {
    breaks_.clear();
    hyphens_.clear();
    if (!config_.hyphenator) return text.mid(from, to - from);
    config_.hyphenator->breaksIn(text, from, to, breaks_);
    if (!breaks_.empty() && breaks_.back() == to) breaks_.pop_back(); // no break at the end
    for (size_t i = 0; i < breaks_.size(); ++i)
        hyphens_.push_back(breaks_[i] - from + static_cast<int>(i));
    return withSoftHyphens(text, from, to, breaks_);
}

int TextMeasurer::layOut(const QString& text, int from, int to) const {
    laidOut_ = layout_.get();
    above_ = 0;
    layout_->setText(paragraphText(text, from, to));
    layout_->beginLayout();
    for (;;) {
        QTextLine line = layout_->createLine();
        if (!line.isValid()) break;
        // As the page box's document lays its blocks out.
        line.setLeadingIncluded(true);
        line.setLineWidth(config_.lineWidth);
    }
    layout_->endLayout();
    return layout_->lineCount();
}

bool TextMeasurer::hasLongWord(const QString& text, int from, int to) {
    const QChar* p = text.constData();
    int run = 0;
    for (int i = from; i < to; ++i) {
        run = p[i].isSpace() ? 0 : run + 1;
        if (run > LongWordChars) return true;
    }
    return false;
}

void TextMeasurer::layOutInWindows(const QString& text, int from, int to) const {
    // What a window keeps clear of its end: the shaping and the break rules read a few
    // characters around each place, and a line that ends this far before the window's end
    // ended there because what follows did not fit, which the rest of the paragraph only
    // makes wider.
    constexpr int Margin = 256;
    // Each line costs up to a window's length to lay out in a word with no place to break:
    // small windows, wider ones only for lines too long to fit one.
    constexpr int FirstWindow = 1024;
    windowLines_.clear();
    int start = from;
    int window = FirstWindow;
    for (;;) {
        const int end = to - start <= window ? to : start + window;
        const int n = layOut(text, start, end);
        if (end == to) {
            for (int i = 0; i < n; ++i)
                windowLines_.push_back(lineAt(i, start, i == n - 1));
            return;
        }
        int kept = 0;
        while (kept + 1 < n && start + lineTextStart(kept + 1) <= end - Margin)
            ++kept;
        if (kept == 0) { // lines longer than the window: a wider one
            // A text layout splits a run of one script into pieces of a few thousand
            // characters counted from its own start, and a line's width can change with
            // where they fall; lines that long are laid out with the rest of the paragraph.
            if (window >= WindowChars) {
                const int rest = layOut(text, start, to);
                for (int i = 0; i < rest; ++i)
                    windowLines_.push_back(lineAt(i, start, i == rest - 1));
                return;
            }
            window *= 2;
            continue;
        }
        for (int i = 0; i < kept; ++i)
            windowLines_.push_back(lineAt(i, start, false));
        start += lineTextStart(kept);
    }
}

// A paragraph in a look: its formats, and its lines narrower by its indent (PageBox lays a
// block out the same way).
int TextMeasurer::layOut(const QString& text, int from, int to, const ParagraphLook& look) const {
    const QString paragraph = paragraphText(text, from, to);
    ParagraphLook moved; // the formats moved with their characters past the soft hyphens
    const ParagraphLook* set = &look;
    if (!breaks_.empty()) { // a soft hyphen takes the format before it
        moved = look;
        for (QTextLayout::FormatRange& f : moved.formats) {
            const int end = layoutPosition(breaks_, from + f.start + f.length) - from;
            f.start = layoutPosition(breaks_, from + f.start) - from;
            f.length = end - f.start;
        }
        set = &moved;
    }
    QTextLayout& layout = hasSmallCaps(*set) ? *smallCapsLayout(paragraph, *set) : *lookLayout_;
    if (&layout == lookLayout_.get()) {
        layout.setText(paragraph);
        layout.setFormats(set->formats);
    }
    laidOut_ = &layout;
    above_ = std::max(0, look.pictureHeight);
    const qreal width = config_.lineWidth - indentWithin(config_.lineWidth, look.indent);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLeadingIncluded(true);
        line.setLineWidth(width);
    }
    layout.endLayout();
    return layout.lineCount();
}

// A text layout given formats leaves their capitalization out; a document's block layout
// draws it, as a page box's document does. The paragraph is made the one block of a
// document with the box's font and option and its formats set on its characters as the box
// sets them; the caller lays the block's layout out.
QTextLayout* TextMeasurer::smallCapsLayout(const QString& paragraph,
                                           const ParagraphLook& look) const {
    if (!smallCapsDocument_) {
        smallCapsDocument_ = std::make_unique<QTextDocument>();
        QTextDocument& doc = *smallCapsDocument_;
        doc.setDocumentLayout(new NoDocumentLayout(&doc));
        doc.setUndoRedoEnabled(false);
        doc.setDefaultFont(config_.font);
        doc.setDefaultTextOption(config_.option);
    }
    QTextDocument& doc = *smallCapsDocument_;
    doc.setPlainText(paragraph);
    QTextCursor cursor(&doc);
    const int end = static_cast<int>(paragraph.size());
    for (const QTextLayout::FormatRange& range : look.formats) {
        const int a = std::clamp(range.start, 0, end);
        const int b = std::clamp(range.start + range.length, a, end);
        if (a == b) continue;
        cursor.setPosition(a);
        cursor.setPosition(b, QTextCursor::KeepAnchor);
        cursor.setCharFormat(range.format);
    }
    QTextLayout* layout = doc.firstBlock().layout();
    layout->setTextOption(config_.option);
    return layout;
}

int TextMeasurer::lineTextStart(int line) const {
    const int start = laidOut_->lineAt(line).textStart();
    return start - static_cast<int>(std::lower_bound(hyphens_.begin(), hyphens_.end(), start) -
                                    hyphens_.begin());
}

int TextMeasurer::lineCount(const QString& text) const {
    const int end = static_cast<int>(text.size());
    int count = 0;
    int pos = 0;
    for (;;) {
        const int br = findBreak(text, pos, end);
        count += layOut(text, pos, br);
        if (br == end) return count;
        pos = br + breakLength(text, br, end);
    }
}

int TextMeasurer::lineStart(const QString& text, int line) const {
    if (line < 0) return -1;
    const int end = static_cast<int>(text.size());
    int before = 0; // display lines in the paragraphs before `pos`
    int pos = 0;
    for (;;) {
        const int br = findBreak(text, pos, end);
        const int n = layOut(text, pos, br);
        if (line < before + n) return pos + lineTextStart(line - before);
        before += n;
        if (br == end) return -1;
        pos = br + breakLength(text, br, end);
    }
}
