#pragma once
// Helpers shared by the page-cutting tests: page boxes in DejaVu Sans, texts made from a
// seed, and readable dumps of texts with line breaks.
#include "platform/PageBox.h"
#include "platform/TextMeasurer.h"

#include <QFont>
#include <QString>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

inline QFont dejaVuSans(double points) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    return font;
}

// A page box that tells where its lines are drawn.
class ShownPage : public PageBox {
  public:
    // Where a block is drawn, in the visible area.
    QRect blockRect(const QTextBlock& block) {
        return blockBoundingGeometry(block).translated(contentOffset()).toAlignedRect();
    }
    // Bottom of the lowest line in the visible area, in pixels from its top.
    qreal linesBottom() {
        qreal bottom = 0;
        for (QTextBlock b = document()->firstBlock(); b.isValid(); b = b.next()) {
            const QRectF r = blockBoundingGeometry(b).translated(contentOffset());
            const QTextLayout* layout = b.layout();
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                bottom = std::max(bottom, r.top() + line.y() + line.height());
            }
        }
        return bottom;
    }
};

// A measurer configured from a real page box of that width.
inline std::unique_ptr<TextMeasurer> measurerForBox(int width, double points = 11) {
    PageBox box;
    box.setFont(dejaVuSans(points));
    box.resize(width, 400);
    return std::make_unique<TextMeasurer>(box.measureConfig());
}

// Shows CR, LF and tabs so that a failing comparison can be read.
inline std::string visible(const QString& text, int limit = 400) {
    QString out;
    for (const QChar c : text.left(limit)) {
        if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else
            out += c;
    }
    if (text.size() > limit) out += QStringLiteral("...");
    return out.toStdString();
}

// Text of words, blanks, tabs and every kind of line break, the same for the same seed.
class TextMaker {
  public:
    explicit TextMaker(std::uint32_t seed) : state_(seed * 2654435761u + 12345u) {}

    int next(int n) { // 0 .. n-1
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<int>(state_ % static_cast<std::uint32_t>(n));
    }

    QString word(int length) {
        static const char16_t letters[] = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                          u"\u00e9\u00df\u0436\u044f";
        QString w;
        for (int i = 0; i < length; ++i)
            w += QChar(letters[next(56)]);
        return w;
    }

    // Words and blanks only, no line break.
    QString paragraph(int length) {
        QString p;
        while (p.size() < length) {
            p += word(1 + next(9));
            p += next(8) == 0 ? QStringLiteral("   ") : QStringLiteral(" ");
        }
        return p.left(length);
    }

    QString text(int length) {
        QString t;
        t.reserve(length + 200);
        while (t.size() < length) {
            const int r = next(100);
            if (r < 55)
                t += word(1 + next(10));
            else if (r < 57)
                t += word(30 + next(60)); // wider than a line
            else if (r < 75)
                t += QLatin1Char(' ');
            else if (r < 78)
                t += QString(2 + next(12), QLatin1Char(' '));
            else if (r < 81)
                t += QLatin1Char('\t');
            else if (r < 86)
                t += QStringLiteral("\r\n");
            else if (r < 89)
                t += QLatin1Char('\n');
            else if (r < 91)
                t += QLatin1Char('\r');
            else if (r < 93)
                t += QString(2 + next(4), QLatin1Char('\n'));
            else if (r < 94)
                t += QStringLiteral("\r\n\r\n");
            else if (r < 95)
                t += QChar(0x2029);
            else if (r < 96)
                t += QChar(0x2028);
            else if (r < 97)
                t += QChar(0x00a0);
            else
                t += QStringLiteral(", ");
        }
        t.truncate(length);
        return t;
    }

  private:
    std::uint32_t state_;
};
