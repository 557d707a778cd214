// The typography choices of the pages: justified lines are drawing only (every line breaks
// where it did, so the cut stays), and the page margins narrow the lines and the pages.
#include "support/PagesTestSupport.h"
#include "pages/PageFrame.h"
#include "pages/Paginator.h"

#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>
#include <vector>

namespace {

QString proseBook() {
    const QString sentence = QStringLiteral("Well, Prince, so Genoa and Lucca are now just "
                                            "family estates of the Buonapartes. ");
    QString text;
    for (int p = 0; p < 60; ++p) {
        text += sentence.repeated(1 + p % 4) + QStringLiteral("\u2014 ") + QString::number(p);
        text += QStringLiteral("\r\n");
        if (p % 4 == 0) text += QStringLiteral("\r\n");
    }
    return text;
}

// Every display line of the box: its block's position and the line's first character.
std::vector<std::pair<int, int>> lineStarts(PageBox& box) {
    box.displayLineCount(); // lays every block out
    std::vector<std::pair<int, int>> starts;
    for (QTextBlock b = box.document()->firstBlock(); b.isValid(); b = b.next())
        for (int i = 0; i < b.layout()->lineCount(); ++i)
            starts.emplace_back(b.position(), b.layout()->lineAt(i).textStart());
    return starts;
}

// How far right the last visible character of a line is drawn, from the line's left.

struct Stretch {
    int stretched = 0; // lines drawn to the right edge
    int ragged = 0;    // lines that end short of it
};

// Counts, for the lines of a block, those that reach the right edge (within a pixel).
Stretch stretchOf(const QTextBlock& block) {
    Stretch s;
    const QTextLayout* layout = block.layout();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        // Trailing blanks at a wrap stay on their line and are not drawn.
        const QString blockText = block.text();
        QStringView text = QStringView(blockText).sliced(line.textStart(), line.textLength());
        while (!text.isEmpty() && text.back().isSpace())
            text.chop(1);
        int end = line.textStart() + static_cast<int>(text.size());
        const qreal right = line.cursorToX(&end);
        if (right >= line.width() - 1)
            ++s.stretched;
        else
            ++s.ragged;
    }
    return s;
}

} // namespace

// Justified lines break exactly where plain ones do, in the box and in the measurer: the
// page strings of the cut stay those of the plain box, page by page. Every line but a
// paragraph's last reaches the right edge; a paragraph that runs on into the next page is
// stretched to its last line.
TEST(Typography, JustifiedLinesKeepEveryBreakAndTheCut) {
    const QString text = proseBook();
    ShownPage plain;
    plain.setFont(dejaVuSans(11));
    plain.resize(360, 480);
    plain.setFootPinned(true);
    ShownPage justified;
    justified.setFont(dejaVuSans(11));
    justified.resize(360, 480);
    justified.setFootPinned(true);
    justified.setJustified(true);
    justified.show();
    ASSERT_TRUE(justified.justified());
    const QStringList pages = cutPages(plain, text);
    ASSERT_EQ(cutPages(justified, text), pages);
    ASSERT_GT(pages.size(), 4);
    const TextMeasurer measurer(plain.measureConfig());
    const TextMeasurer justifiedMeasurer(justified.measureConfig());
    int stretched = 0, runOn = 0, plainStretched = 0;
    for (int n = 0; n < pages.size(); ++n) {
        SCOPED_TRACE(testing::Message() << "page " << n + 1);
        plain.setText(pages[n]);
        justified.setText(pages[n]);
        (void)justified.grab(); // drawn, as on screen
        ASSERT_EQ(lineStarts(justified), lineStarts(plain));
        ASSERT_EQ(justified.displayLineCount(), measurer.lineCount(pages[n]));
        ASSERT_EQ(justifiedMeasurer.lineCount(pages[n]), measurer.lineCount(pages[n]));
        const QTextBlock number = justified.document()->lastBlock();
        const bool runsOn = !pageTextOf(pages[n]).endsWith(u'\n');
        for (QTextBlock b = justified.document()->firstBlock(); b != number; b = b.next()) {
            if (b.text().isEmpty()) continue;
            const Stretch s = stretchOf(b);
            const bool lastOfPage = b.next().next() == number;
            if (lastOfPage && runsOn) {
                EXPECT_EQ(s.ragged, 0) << "the paragraph runs on: " << visible(b.text());
                ++runOn;
            } else {
                // A paragraph's last line stands as it was; the others are stretched.
                EXPECT_EQ(s.stretched, b.layout()->lineCount() - 1) << visible(b.text());
            }
            stretched += s.stretched;
        }
        for (QTextBlock b = plain.document()->firstBlock(); b.isValid(); b = b.next())
            plainStretched += stretchOf(b).stretched;
    }
    EXPECT_GT(stretched, 50);
    EXPECT_LT(plainStretched * 4, stretched); // the plain box draws its lines ragged
    EXPECT_GT(runOn, 2);

    // Off again: the lines are ragged as before, the last of a paragraph running on too.
    justified.setJustified(false);
    justified.setText(pages[1]);
    plain.setText(pages[1]);
    ASSERT_EQ(lineStarts(justified), lineStarts(plain)); // lays both out
    int ragged = 0;
    for (QTextBlock b = justified.document()->firstBlock(); b.isValid(); b = b.next())
        if (b.layout() && b.layout()->lineCount() > 0) ragged += stretchOf(b).ragged;
    int plainRagged = 0;
    for (QTextBlock b = plain.document()->firstBlock(); b.isValid(); b = b.next())
        plainRagged += stretchOf(b).ragged;
    EXPECT_EQ(ragged, plainRagged);
}

// The page margins set the text in from the box's edges: the lines wrap that much narrower,
// the pages hold fewer lines, every page still fits its box with its number, and narrow (no
// margin) cuts exactly the pages of a box that never had one.
TEST(Typography, MarginsNarrowTheLinesAndEveryPageStillFits) {
    const QString text = proseBook();
    ShownPage usual;
    usual.setFont(dejaVuSans(11));
    usual.resize(360, 480);
    const QStringList usualPages = cutPages(usual, text);
    const qreal usualWidth = usual.measureConfig().lineWidth;
    int previousCount = static_cast<int>(usualPages.size());
    for (const int margin : {0, 24, 48}) {
        SCOPED_TRACE(testing::Message() << "margin " << margin);
        ShownPage box;
        box.setFont(dejaVuSans(11));
        box.resize(360, 480);
        box.setPageMargin(48);
        box.setPageMargin(margin); // a margin taken back leaves no trace
        box.setFootPinned(true);
        box.show();
        EXPECT_EQ(box.pageMargin(), margin);
        EXPECT_DOUBLE_EQ(box.measureConfig().lineWidth, usualWidth - 2 * margin);
        EXPECT_EQ(box.textAreaHeight(), usual.textAreaHeight() - 2 * margin);
        const QStringList pages = cutPages(box, text);
        if (margin == 0) {
            EXPECT_EQ(pages, usualPages);
        } else {
            EXPECT_GT(pages.size(), previousCount);
        }
        previousCount = static_cast<int>(pages.size());
        const TextMeasurer measurer(box.measureConfig());
        for (int n = 0; n < pages.size(); ++n) {
            SCOPED_TRACE(testing::Message() << "page " << n + 1);
            box.setText(pages[n]);
            ASSERT_EQ(box.displayLineCount(), measurer.lineCount(pages[n]));
            (void)box.grab();
            EXPECT_LE(box.linesBottom(), box.textAreaHeight());
            // The text stands inside the margins.
            EXPECT_EQ(box.viewport()->geometry(),
                      QRect(margin, margin, 360 - 2 * margin, 480 - 2 * margin));
        }
        // The pages join up into the whole text.
        QString joined;
        for (const QString& p : pages)
            joined += pageTextOf(p);
        EXPECT_TRUE(joined.startsWith(text));
    }
}

namespace {
// Stanzas of three to six lines between runs of one to three blank lines (one of them blanks
// and a tab), repeated to the length asked for: many pages would begin with a blank line.
QString stanzas(int count) {
    QString text;
    for (int s = 0; s < count; ++s) {
        for (int l = 0; l < 3 + s % 4; ++l)
            text += QStringLiteral("Stanza %1, line %2 of the poem goes on a while\r\n")
                        .arg(s)
                        .arg(l);
        for (int b = 0; b < 1 + s % 3; ++b)
            text += b == 1 ? QStringLiteral("  \t\r\n") : QStringLiteral("\r\n");
    }
    return text;
}

bool beginsBlank(const QString& page) {
    const QStringView text = pageTextOf(page);
    qsizetype end = text.indexOf(u'\n');
    if (end < 0) end = text.size();
    return text.first(end).trimmed().isEmpty();
}
} // namespace

// With the choice on, no page but the first begins with a blank line, every page still fits
// its box with its number, and the pages join up into the whole text, one character after the
// other. Off, the pages are those of the measuring box, many of them beginning blank.
TEST(Typography, NoPageBeginsWithABlankLine) {
    for (const int count : {60, 1400}) { // whole, and in chunks
        const QString text = stanzas(count);
        SCOPED_TRACE(testing::Message() << text.size() << " characters");
        ShownPage box;
        box.setFont(dejaVuSans(11));
        box.resize(360, 480);
        box.setFootPinned(true);
        box.show();
        const QStringList usual = cutPages(box, text);
        EXPECT_EQ(usual, cutPages(box, text, CutOptions{}));
        int blankTops = 0;
        for (const QString& page : usual)
            blankTops += beginsBlank(page);
        EXPECT_GT(blankTops, 2); // the fixture shows what the choice mends

        CutOptions noBlank;
        noBlank.noBlankLineOnTop = true;
        const QStringList pages = cutPages(box, text, noBlank);
        ASSERT_GT(pages.size(), 3);
        const TextMeasurer measurer(box.measureConfig());
        QString joined;
        for (int n = 0; n < pages.size(); ++n) {
            SCOPED_TRACE(testing::Message() << "page " << n + 1);
            if (n > 0) {
                EXPECT_FALSE(beginsBlank(pages[n])) << visible(pages[n], 120);
            }
            EXPECT_TRUE(pages[n].endsWith(QStringLiteral("\r\n\r\n") + pageNumberIndent(
                                              box.font(), box.width()) +
                                          QString::number(n + 1)));
            box.setText(pages[n]);
            ASSERT_EQ(box.displayLineCount(), measurer.lineCount(pages[n]));
            (void)box.grab();
            EXPECT_LE(box.linesBottom(), box.textAreaHeight()) << "cut at the foot";
            joined += pageTextOf(pages[n]);
        }
        ASSERT_TRUE(joined.startsWith(text));
        EXPECT_TRUE(joined.sliced(text.size()).trimmed().isEmpty()); // the last page's fill
    }
}

namespace {
// Chapters of varying length, each a heading, a blank line and its lines of text.
QString chapters(std::vector<qint64>& headings) {
    QString text;
    for (int c = 1; c <= 90; ++c) {
        headings.push_back(text.size());
        text += QStringLiteral("CHAPTER %1\r\n\r\n").arg(c);
        for (int l = 0; l < 2 + (c * 7) % 9; ++l)
            text += QStringLiteral("Line %1 of chapter %2, with a few more words.\r\n").arg(l).arg(c);
        if (c % 3 == 0) text += QStringLiteral("\r\n");
    }
    return text;
}

// The page's last line with text.
QString lastTextLine(const QString& page) {
    const QStringList lines = pageTextOf(page).toString().split(QStringLiteral("\r\n"));
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (!lines[i].trimmed().isEmpty()) return lines[i];
    return {};
}
} // namespace

// With the choice on, no page ends with a heading as its last line of text: the page ends a
// line or a few short and the heading begins the next page. Every page fits, and the pages
// join up into the whole text. Off, the pages are the measuring box's, some with a heading at
// the foot; and the two choices of the cut work together.
TEST(Typography, NoHeadingStandsAloneAtTheFoot) {
    std::vector<qint64> headings;
    const QString text = chapters(headings);
    ShownPage box;
    box.setFont(dejaVuSans(11));
    box.resize(360, 480);
    box.setFootPinned(true);
    box.show();
    const QStringList usual = cutPages(box, text);
    CutOptions off;
    off.headings = headings; // the headings alone change nothing
    EXPECT_EQ(cutPages(box, text, off), usual);
    int alone = 0;
    for (const QString& page : usual)
        alone += lastTextLine(page).startsWith(QStringLiteral("CHAPTER"));
    EXPECT_GT(alone, 1); // the fixture shows what the choice mends

    const TextMeasurer measurer(box.measureConfig());
    for (const bool noBlank : {false, true}) {
        SCOPED_TRACE(noBlank ? "with no blank line on top" : "alone");
        CutOptions on;
        on.keepHeadingsWithText = true;
        on.noBlankLineOnTop = noBlank;
        on.headings = headings;
        const QStringList pages = cutPages(box, text, on);
        EXPECT_GE(pages.size(), usual.size());
        QString joined;
        for (int n = 0; n < pages.size(); ++n) {
            SCOPED_TRACE(testing::Message() << "page " << n + 1);
            EXPECT_FALSE(lastTextLine(pages[n]).startsWith(QStringLiteral("CHAPTER")))
                << visible(pages[n]);
            if (noBlank && n > 0) {
                EXPECT_FALSE(beginsBlank(pages[n]));
            }
            box.setText(pages[n]);
            ASSERT_EQ(box.displayLineCount(), measurer.lineCount(pages[n]));
            (void)box.grab();
            EXPECT_LE(box.linesBottom(), box.textAreaHeight());
            joined += pageTextOf(pages[n]);
        }
        ASSERT_TRUE(joined.startsWith(text));
        EXPECT_TRUE(joined.sliced(text.size()).trimmed().isEmpty());
    }
}

// Every line is drawn inside the box, justified or not, whatever its direction: a
// right-to-left paragraph's last line stands flush right, never pushed past the edge.
TEST(Typography, EveryLineStaysInsideTheBoxInBothDirections) {
    const QString arabic = QStringLiteral(
        "في البدء كان الكلمة، والكلمة كان عند الله. هذه فقرة عربية طويلة لاختبار التفاف "
        "الأسطر والمحاذاة في صفحات القارئ، ونكررها عدة مرات لنملأ الصفحة. ");
    const QString latin = QStringLiteral("The quick brown fox jumps over the lazy dog again. ");
    const QString page = arabic.repeated(3) + QStringLiteral("\r\n\r\n") + latin.repeated(6) +
                         QStringLiteral("\r\n\r\n") + arabic + QStringLiteral("\r\n");
    for (const bool justify : {false, true}) {
        SCOPED_TRACE(justify ? "justified" : "ragged");
        ShownPage box;
        box.setFont(dejaVuSans(11));
        box.resize(360, 480);
        box.setFootPinned(true);
        box.setJustified(justify);
        box.show();
        box.setText(page);
        (void)box.grab(); // drawn, as on screen
        const qreal right = box.viewport()->width() - box.document()->documentMargin();
        int rightToLeftLines = 0;
        for (QTextBlock b = box.document()->firstBlock(); b.isValid(); b = b.next()) {
            const QTextLayout* layout = b.layout();
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                if (line.textLength() == 0) continue;
                qreal low = 1e9, high = -1e9;
                for (int c = line.textStart(); c <= line.textStart() + line.textLength(); ++c) {
                    const qreal x = line.cursorToX(c);
                    low = std::min(low, x);
                    high = std::max(high, x);
                }
                const std::string where = "line " + std::to_string(i) + " of " +
                                          b.text().left(12).toStdString();
                EXPECT_GE(low, 0) << where;
                EXPECT_LE(high, box.viewport()->width()) << where;
                if (b.text().isRightToLeft()) {
                    ++rightToLeftLines;
                    EXPECT_GT(high, right - 6) << where << " stands flush right";
                }
            }
        }
        EXPECT_GT(rightToLeftLines, 4);
    }
}
