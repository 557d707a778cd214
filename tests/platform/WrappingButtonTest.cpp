#include "platform/WrappingButton.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

// Captions in a button of a fixed size, in a font the tests name: one that fits stays on
// one line in the button's own font, a longer one wraps at its blanks, and a word wider
// than the button on its own makes the caption smaller until it fits.
TEST(WrappingButton, CaptionStaysInsideTheButton) {
    struct Case {
        const char* caption;
        int width;
        int lines;
        bool ownFont;
    };
    const Case cases[] = {
        {"Open", 65, 1, true},
        {"Browse Drive", 65, 2, true},
        {"Unlist a Book", 65, 2, true},
        {"Summary Information", 160, 1, true},
        {"Summary Information", 65, 2, false}, // "Information" alone is wider than 65 px
        {"", 65, 1, true},
    };
    for (const Case& c : cases) {
        WrappingButton b(QString::fromLatin1(c.caption));
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSizeF(9);
        b.setFont(f);
        b.setGeometry(0, 0, c.width, 33);
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(b.text(), QString::fromLatin1(c.caption));
        EXPECT_TRUE(b.rect().contains(b.captionArea()));
        EXPECT_TRUE(b.captionArea().contains(b.captionRect()));
        EXPECT_EQ(b.captionLineCount(), c.lines);
        EXPECT_EQ(b.captionFont() == b.font(), c.ownFont);
        if (!c.ownFont) {
            EXPECT_LT(b.captionFont().pointSizeF(), 9.0);
        }
    }
}
