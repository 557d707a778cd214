/*
 * Holds TextMeasurer, which counts and places lines without a widget, to the lines that Qt and
 * PageBox really produce. The first tests fix its rules for line breaks, line starts and trailing
 * blanks; the next compares its windowed layout of long paragraphs with a layout made in one
 * piece. The PageBox tests then take the box's own MeasureConfig, give it to a measurer and expect
 * equal line counts. That configuration (font, wrap option and line width) is the link between the
 * two, so it has to be fetched after the box has its font and size.
 */
#include "platform/TextMeasurer.h"
#include "support/PagesTestSupport.h"
#include "platform/PageBox.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The texts are far too short to wrap at this width, so the count is the number of breaks plus
// one, and empty text still has one line. U+FDD0 and U+FDD1 break like a paragraph separator,
// while U+000B, U+000C and U+0085 do not break at all.
TEST(TextMeasurer, CountsOneLineBreakForEachBreakOfTheDocument) {
    const auto m = measurerForBox(300);
    const struct {
        QString text;
        int lines;
    } cases[] = {
        {QString(), 1},
        {QStringLiteral("x"), 1},
        {QStringLiteral("x\r\n"), 2},
        {QStringLiteral("\r"), 2},
        {QStringLiteral("a\rb"), 2},
        {QStringLiteral("a\nb"), 2},
        {QStringLiteral("a\r\n\r\nb"), 3},
        {QStringLiteral("\r\r\n"), 3},   // a lone CR, then CR LF
        {QStringLiteral("\n\r"), 3},     // LF then CR: two breaks
        {QStringLiteral("a\u2029b"), 2}, // paragraph separator
        {QStringLiteral("a\uFDD0b\uFDD1c"), 3},
        {QStringLiteral("a\u2028b"), 2}, // line separator: a new line in the same paragraph
        {QStringLiteral("a\u000Bb\u000Cc\u0085d"), 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m->lineCount(c.text), c.lines) << visible(c.text);
}

TEST(TextMeasurer, LineStartCountsTheCharactersBeforeTheLine) {
    const auto m = measurerForBox(300);
    const QString text = QStringLiteral("ab\r\ncd\ref\n\ngh");
    // Offsets count the characters of the original text, so CR LF moves the next line by two: "ab"
    // fills 0 and 1, the break 2 and 3, and "cd" starts at 4. The empty line between the two LFs
    // starts at 10, on the second of them.
    const int starts[] = {0, 4, 7, 10, 11};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(m->lineStart(text, k), starts[k]) << k;
    // Line numbers begin at 0, and one outside the text gives -1, not the nearest line.
    EXPECT_EQ(m->lineStart(text, 5), -1);
    EXPECT_EQ(m->lineStart(text, -1), -1);
    // The empty line after a final break starts at the length of the text, so a caller may get an
    // offset with no character behind it.
    EXPECT_EQ(m->lineStart(QStringLiteral("x\r\n"), 1), 3);
    EXPECT_EQ(m->lineStart(QString(), 0), 0);
}

// Blanks at a wrap belong to the line they end. If they were carried over, a line would start with
// a blank and every later offset would be wrong.
TEST(TextMeasurer, WrappedLinesKeepTheirTrailingBlanks) {
    const auto m = measurerForBox(150);
    const QString text = QStringLiteral("word    ").repeated(40) + QString(300, QLatin1Char('w'));
    // The bound at the end is worked out in whole numbers: 320 / 150 gives 2 and 300 / 30 gives
    // 10, so there must be more than 12 lines.
    const int lines = m->lineCount(text);
    ASSERT_GT(lines, 10);
    int previous = 0;
    for (int k = 1; k < lines; ++k) {
        const int start = m->lineStart(text, k);
        EXPECT_GT(start, previous);
        EXPECT_NE(text.at(start), QLatin1Char(' ')) << "line " << k << " starts with a blank";
        previous = start;
    }
    // The long word is broken anywhere, as the page box's document does.
    EXPECT_GT(lines, 40 * 8 / 150 + 300 / 30);
}

// The lines of a paragraph laid out whole, as a page box's document lays out a block.
std::vector<DisplayLine> wholeLayoutLines(const MeasureConfig& config, const QString& text) {
    QTextLayout layout(text, config.font);
    layout.setTextOption(config.option);
    layout.beginLayout();
    // The width has to be set before the next line is created, because it decides how much text
    // this line takes. createLine gives an invalid line once the text is used up.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Leading counts towards the height, which is compared with the measurer's; without this
        // the two could differ for fonts that have leading.
        line.setLeadingIncluded(true);
        line.setLineWidth(config.lineWidth);
    }
    layout.endLayout();
    std::vector<DisplayLine> lines;
    lines.reserve(static_cast<size_t>(layout.lineCount()));
    // Heights are rounded up to whole pixels as the measurer's are. The last two fields are left
    // at zero, as the comparison looks at start and height only.
    for (int i = 0; i < layout.lineCount(); ++i)
        lines.push_back(
            DisplayLine{layout.lineAt(i).textStart(),
                        static_cast<std::uint16_t>(std::ceil(layout.lineAt(i).height())), 0, 0});
    return lines;
}

TEST(TextMeasurer, LongParagraphHasTheLinesOfItsWholeLayout) {
    // Repeats the piece once more than the whole-number division gives and cuts the rest: 15000 /
    // 10 + 1 = 1501 copies make 15010 characters, cut to 15000.
    const auto repeated = [](const QString& piece, int length) {
        return piece.repeated(length / static_cast<int>(piece.size()) + 1).left(length);
    };
    // Each text strains the joins between windows differently: words with no place to break,
    // narrow and wide letters together, a run of 2000 blanks, Chinese and Japanese text that may
    // break between characters, and Arabic, whose letters change shape with their neighbours.
    const QString texts[] = {
        QString(20000, QLatin1Char('w')),
        repeated(QStringLiteral("Wilmfij,.-"), 15000),
        repeated(QStringLiteral("a few words ") + QString(5000, QLatin1Char('k')), 16000),
        QString(6000, QLatin1Char('a')) + QString(2000, QLatin1Char(' ')) + QStringLiteral("b"),
        repeated(QStringLiteral("\u6f22\u5b57\u304b\u306a\u3002"), 12000),
        repeated(QStringLiteral("\u0645\u0631\u062d\u0628\u0627"), 12000),
    };
    // Down to a line narrower than one letter, and up to lines longer than a window.
    for (const int width : {3, 150, 300, 40000}) {
        const auto m = measurerForBox(width);
        for (const QString& text : texts) {
            SCOPED_TRACE(visible(text, 30) + " at " + std::to_string(width));
            // Each is laid out a window at a time.
            ASSERT_GT(text.size(), TextMeasurer::WindowChars);
            ASSERT_TRUE(TextMeasurer::hasLongWord(text, 0, static_cast<int>(text.size())));
            std::vector<DisplayLine> ours;
            m->forEachLine(text, 0, static_cast<int>(text.size()),
                           [&](const DisplayLine& line) { ours.push_back(line); });
            const std::vector<DisplayLine> whole = wholeLayoutLines(m->config(), text);
            // Must stop the test on a difference, since the loop below uses one index for both
            // lists.
            ASSERT_EQ(ours.size(), whole.size());
            for (size_t i = 0; i < ours.size(); ++i) {
                ASSERT_EQ(ours[i].start, whole[i].start) << "line " << i;
                ASSERT_EQ(ours[i].height, whole[i].height) << "line " << i;
            }
            // Laid out from a place inside the text, the lines start where they do in it.
            std::vector<DisplayLine> part;
            // The fourth line is a true line start away from the beginning. The widest setting may
            // give fewer lines, and then the start of the text is used.
            const int from = whole.size() > 3 ? whole[3].start : 0;
            m->forEachLine(text, from, static_cast<int>(text.size()),
                           [&](const DisplayLine& line) { part.push_back(line); });
            ASSERT_FALSE(part.empty());
            EXPECT_EQ(part.front().start, from);
        }
    }
}

TEST(PageBox, KeepsTheTextAndBreaksOnceForEachLineBreak) {
    PageBox box;
    box.setFont(dejaVuSans(11));
    box.resize(300, 200);
    // The four different breaks must come back unchanged from text(), although a Qt document keeps
    // only a block boundary for each of them. CR LF counts once, which gives five blocks.
    const QString text = QStringLiteral("a\r\nb\nc\rd\u2029e");
    box.setText(text);
    EXPECT_EQ(box.text(), text);
    EXPECT_EQ(box.document()->blockCount(), 5);
    EXPECT_EQ(box.displayLineCount(), 5);
    EXPECT_TRUE(box.isReadOnly());
}

TEST(PageBox, DoubleClickSelectsAWord) {
    PageBox box;
    box.setFont(dejaVuSans(11));
    box.resize(300, 200);
    box.show();
    box.setText(QStringLiteral("\r\nalpha beta gamma\r\n"));
    QTextCursor at(box.document());
    // The document counts the leading CR LF as one position, so "alpha" starts at 1 and "beta"
    // covers 7 to 10.
    at.setPosition(9); // inside "beta"
    const QPointF pos = box.cursorRect(at).center();
    const auto send = [&](QEvent::Type type) {
        // On a release the left button is the cause of the event but no longer held down, so the
        // set of held buttons has to be empty.
        QMouseEvent event(type, pos, box.viewport()->mapToGlobal(pos), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(box.viewport(), &event);
    };
    // This is the order in which Qt delivers a double click: the second press arrives as the
    // double-click event, after a complete first click.
    send(QEvent::MouseButtonPress);
    send(QEvent::MouseButtonRelease);
    send(QEvent::MouseButtonDblClick);
    send(QEvent::MouseButtonRelease);
    EXPECT_EQ(box.textCursor().selectedText(), QStringLiteral("beta"));
    EXPECT_EQ(box.text(), QStringLiteral("\r\nalpha beta gamma\r\n")); // read-only
}

TEST(PageBox, MeasureConfigIsWhatTheDocumentUses) {
    PageBox box; // never shown: the configuration must follow its size all the same
    box.setFont(dejaVuSans(11));
    box.resize(300, 200);
    MeasureConfig config = box.measureConfig();
    const qreal margin = box.document()->documentMargin();
    // Only the document margin is taken off, once on each side. The exact equality also means that
    // no frame or scroll bar takes any of the width.
    EXPECT_EQ(config.lineWidth, 300 - 2 * margin);
    EXPECT_EQ(config.option.wrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    EXPECT_EQ(config.font.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(config.font.pointSizeF(), 11.0);
    // Qt holds back the resize event of a hidden widget until it is shown, so a line width updated
    // only by that event would still be the old one here.
    box.resize(200, 200);
    config = box.measureConfig();
    EXPECT_EQ(config.lineWidth, 200 - 2 * margin);
}

// The measurer wraps exactly as the page box shows the text, hidden or shown.
TEST(PageBox, ShowsAsManyLinesAsTheMeasurerCounts) {
    QStringList texts = {
        QString(),
        QString(700, QLatin1Char('m')),
        QStringLiteral("\t\tx\ty\t\t\tz ").repeated(30),
        QStringLiteral("a        b ").repeated(60),
        QStringLiteral("a\u2028\u2028b\u2029\r\r\n\n").repeated(20),
        QStringLiteral("\u00a0word\u00a0").repeated(80),
    };
    for (std::uint32_t seed = 1; seed <= 6; ++seed)
        texts.append(TextMaker(seed).text(3000));
    // Two states, three widths and twelve texts make 72 comparisons. Each box is reused for all
    // the texts, so setText must leave nothing behind from the one before.
    for (const bool shown : {false, true}) {
        for (const int width : {90, 233, 410}) {
            PageBox box;
            box.setFont(dejaVuSans(11));
            box.resize(width, 300);
            if (shown) box.show();
            const TextMeasurer m(box.measureConfig());
            for (const QString& text : texts) {
                box.setText(text);
                EXPECT_EQ(box.displayLineCount(), m.lineCount(text))
                    << "width " << width << (shown ? " shown: " : " hidden: ") << visible(text, 80);
            }
        }
    }
}

// A right-to-left paragraph (Arabic, Hebrew) stands flush right and a left-to-right one flush
// left, each by its own direction, on one page; the measurer lays both out alike.
TEST(PageBox, AlignsEachParagraphByItsOwnDirection) {
    ShownPage box;
    box.setFont(QFont(QStringLiteral("DejaVu Sans"), 11));
    box.resize(400, 300);
    box.show();
    const QString arabic = QStringLiteral("\u0646\u0635 \u062d\u0643\u064a\u0645 \u0644\u0647");
    const QString hebrew = QStringLiteral("\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd");
    // The last paragraph begins with digits, which have no strong direction; the Arabic letters
    // after them decide, so it is expected on the right.
    const QString text =
        arabic + QStringLiteral("\r\nPierre\r\n") + hebrew + QStringLiteral("\r\n12 ") + arabic;
    box.setText(text);
    const MeasureConfig config = box.measureConfig();
    EXPECT_EQ(config.option.textDirection(), Qt::LayoutDirectionAuto);
    const struct {
        int block;
        bool right;
    } expected[] = {{0, true}, {1, false}, {2, true}, {3, true}};
    // Where the ink of each line lies in the box as drawn.
    const QImage shown = box.viewport()->grab().toImage();
    for (const auto& e : expected) {
        const QTextBlock block = box.document()->findBlockByNumber(e.block);
        const QRect r = box.blockRect(block);
        // These starting values mean "no ink found". The check on right must come before the one
        // on left, because an empty block leaves left at the full width and would pass as flush
        // right.
        int left = shown.width(), right = -1;
        for (int y = r.top(); y <= r.bottom() && y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (qGray(shown.pixel(x, y)) < 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(right, 0) << "block " << e.block << " shows nothing";
        // Each paragraph is much shorter than half the box, so ink lying wholly on one side of the
        // middle is enough to tell the alignment, without relying on exact glyph positions.
        if (e.right)
            EXPECT_GT(left, shown.width() / 2) << "block " << e.block << " is not flush right";
        else
            EXPECT_LT(right, shown.width() / 2) << "block " << e.block << " is not flush left";
    }
    const TextMeasurer m(config);
    EXPECT_EQ(m.lineCount(text), box.displayLineCount());
}

} // namespace
