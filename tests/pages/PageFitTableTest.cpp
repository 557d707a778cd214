// Every page cut for a page box, in every font on the machine and in several scripts, shows
// whole in that box: each line of the page and its number line lie inside the box, and no
// character of the book is left out between pages. Fonts that fall back to another font for
// some characters (Japanese in a Latin font, Latin in a CJK font) and fonts whose lines are
// taller than their sample line (the Type 1 fonts) are the ones this guards.
#include "PagesTestSupport.h"
#include "pages/PageFrame.h"
#include "platform/PageBox.h"

#include <QFontDatabase>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

struct Script {
    const char* name;
    QString sample; // a sentence, repeated into paragraphs
};

// Paragraphs of a sentence: short lines broken by hand, long paragraphs the box wraps, blank
// lines between them.
QString bookOf(const QString& sentence) {
    QString text;
    for (int p = 0; p < 14; ++p) {
        if (p % 3 == 0) {
            for (int line = 0; line < 4; ++line)
                text += sentence.left(20 + 7 * line) + QStringLiteral("\r\n");
        } else {
            text += sentence.repeated(1 + p % 4) + QStringLiteral("\r\n");
        }
        if (p % 2) text += QStringLiteral("\r\n");
    }
    return text;
}

// The text of a page string between its head and its foot (the last page keeps its fill).
QString bodyOf(const QString& page) {
    const qsizetype foot = page.lastIndexOf(QStringLiteral("\r\n\r\n"));
    return page.mid(2, foot - 2);
}

QString withoutTrailingBreaks(QString text) {
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}

TEST(PageFitTable, EveryPageShowsWholeInEveryFontAndScript) {
    const Script scripts[] = {
        {"Latin", QStringLiteral("The quick brown fox jumps over the lazy dog; Nat\u00e1sha "
                                 "said \u201cno\u201d \u2014 twice\u2026 ")},
        {"Cyrillic", QStringLiteral("\u0421\u044a\u0435\u0448\u044c \u0436\u0435 \u0435\u0449"
                                    "\u0451 \u044d\u0442\u0438\u0445 \u043c\u044f\u0433\u043a"
                                    "\u0438\u0445 \u0431\u0443\u043b\u043e\u043a. ")},
        {"Greek", QStringLiteral("\u039e\u03b5\u03c3\u03ba\u03b5\u03c0\u03ac\u03b6\u03c9 "
                                 "\u03c4\u03b7\u03bd \u03c8\u03c5\u03c7\u03bf\u03c6\u03b8"
                                 "\u03cc\u03c1\u03b1 \u03b2\u03b4\u03b5\u03bb\u03c5\u03b3"
                                 "\u03bc\u03af\u03b1. ")},
        {"Japanese", QStringLiteral("\u543e\u8f29\u306f\u732b\u3067\u3042\u308b\u3002\u540d"
                                    "\u524d\u306f\u307e\u3060\u7121\u3044\u3002\u3069\u3053"
                                    "\u3067\u751f\u308c\u305f\u304b\u3068\u3093\u3068\u898b"
                                    "\u5f53\u304c\u3064\u304b\u306c\u3002")},
        {"Arabic", QStringLiteral("\u0646\u0635 \u062d\u0643\u064a\u0645 \u0644\u0647 \u0633"
                                  "\u0631 \u0642\u0627\u0637\u0639 \u0648\u0630\u0648 \u0634"
                                  "\u0623\u0646 \u0639\u0638\u064a\u0645. ")},
        {"Latin and Japanese",
         QStringLiteral("Pierre read \u543e\u8f29\u306f\u732b\u3067\u3042\u308b aloud, then "
                        "\u540d\u524d\u306f\u307e\u3060\u7121\u3044 again. ")},
    };
    const double sizes[] = {6, 8, 12, 20};
    const QSize boxes[] = {{300, 420}, {520, 700}};

    QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    for (const QString& family : families) {
        for (const double points : sizes) {
            QFont font(family);
            font.setPointSizeF(points);
            for (const QSize size : boxes) {
                ShownPage box;
                box.setFont(font);
                box.resize(size);
                box.show();
                for (const Script& script : scripts) {
                    SCOPED_TRACE(testing::Message()
                                 << family.toStdString() << " " << points << " pt, " << script.name
                                 << ", box " << size.width() << "x" << size.height());
                    const QString text = bookOf(script.sample);
                    const QStringList pages = cutPages(box, text);
                    QString read;
                    for (int n = 1; n <= pages.size(); ++n) {
                        const QString& page = pages[n - 1];
                        box.setText(page);
                        ASSERT_EQ(box.document()->lastBlock().text().trimmed(), QString::number(n));
                        ASSERT_LE(box.linesBottom(), box.textAreaHeight())
                            << "page " << n << " of " << pages.size() << " runs below its box";
                        read += bodyOf(page);
                    }
                    ASSERT_EQ(withoutTrailingBreaks(read).toStdU16String(),
                              withoutTrailingBreaks(text).toStdU16String());
                }
            }
        }
    }
    // The fonts this was written against; the test command installs them.
    for (const char* wanted : {"Nimbus Roman [urw]", "Nimbus Sans [urw]", "Droid Sans Fallback"})
        EXPECT_TRUE(families.contains(QString::fromLatin1(wanted))) << wanted << " is missing";
}

// Where every line is as tall as the font's own line, a cut page holds LinesPerPage - 1
// lines, as in any font: a Type 1 font whose lines stand taller inside a paragraph than
// between paragraphs is measured by the line a one-line paragraph takes.
TEST(PageFitTable, EvenLinesKeepLinesPerPageInTheType1Fonts) {
    const QStringList families = QFontDatabase::families();
    for (const char* name : {"Nimbus Sans [urw]", "Nimbus Roman [urw]", "DejaVu Serif"}) {
        const QString family = QString::fromLatin1(name);
        if (!families.contains(family)) {
            ADD_FAILURE() << name << " is missing";
            continue;
        }
        for (const double points : {6.0, 12.0}) {
            SCOPED_TRACE(testing::Message() << name << " " << points << " pt");
            QFont font(family);
            font.setPointSizeF(points);
            PageBox box;
            box.setFont(font);
            box.resize(600, 900);
            QString text;
            for (int i = 0; i < 400; ++i)
                text += QStringLiteral("Well, Prince, so Genoa and Lucca are now just family ") +
                        QString::number(i) + QStringLiteral("\r\n");
            const PageFrame frame = pageFrameOf(box);
            const TextMeasurer measurer(frame.layout);
            const QStringList pages = cutPages(box, text);
            ASSERT_GT(pages.size(), 2);
            for (int n = 1; n < pages.size(); ++n)
                ASSERT_EQ(measurer.lineCount(bodyOf(pages[n - 1])), frame.linesPerPage)
                    << "page " << n; // its lines and the empty line after its own break
        }
    }
}

} // namespace
