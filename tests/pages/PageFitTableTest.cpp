// Every page cut for a page box, in every font on the machine and in several scripts, shows
// whole in that box: each line of the page and its number line lie inside the box, and no
// character of the book is left out between pages. Fonts that fall back to another font for
// some characters (Japanese in a Latin font, Latin in a CJK font) and fonts whose lines are
// taller than their sample line (the Type 1 fonts) are the ones this guards.
#include "support/PagesTestSupport.h"
#include "pages/PageFrame.h"
#include "pages/Paginator.h"
#include "platform/Hyphenation.h"
#include "platform/PageBox.h"

#include <QFontDatabase>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>
#include <iostream>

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

const Script Scripts[] = {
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
const QSize Boxes[] = {{300, 420}, {520, 700}};

// Cuts the book of every script for the box in the font and checks every page on show. A box
// that cannot hold one line of the font with the page number is one the reader refuses the
// font for; it is not cut. Returns whether the box holds the font.
bool checkEveryPage(const QFont& font, QSize size) {
    ShownPage box;
    box.setFont(font);
    box.resize(size);
    box.show();
    if (!holdsOnePage(pageFrameOf(box))) return false;
    for (const Script& script : Scripts) {
        SCOPED_TRACE(testing::Message()
                     << font.family().toStdString() << " " << font.pointSizeF() << " pt, "
                     << script.name << ", box " << size.width() << "x" << size.height());
        const QString text = bookOf(script.sample);
        const QStringList pages = cutPages(box, text);
        QString read;
        for (int n = 1; n <= pages.size(); ++n) {
            const QString& page = pages[n - 1];
            box.setText(page);
            EXPECT_EQ(box.document()->lastBlock().text().trimmed(), QString::number(n));
            EXPECT_LE(box.linesBottom(), box.textAreaHeight())
                << "page " << n << " of " << pages.size() << " runs below its box";
            if (testing::Test::HasFailure()) return true;
            read += bodyOf(page);
        }
        EXPECT_EQ(withoutTrailingBreaks(read).toStdU16String(),
                  withoutTrailingBreaks(text).toStdU16String());
    }
    return true;
}

TEST(PageFitTable, EveryPageShowsWholeInEveryFontAndScript) {
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    for (const QString& family : families) {
        for (const double points : {6.0, 8.0, 12.0, 20.0}) {
            QFont font(family);
            font.setPointSizeF(points);
            for (const QSize size : Boxes) {
                checkEveryPage(font, size);
                if (HasFailure()) return;
            }
        }
    }
}

// The fonts this was written against, by name: Type 1 fonts whose lines are taller than their
// sample line, a CJK font that Latin falls back from, and the symbol fonts of fonts-lyx, whose
// letters fall back to another font and whose own lines are very tall (cmex10 at 20 pt takes
// 101 px a line, so a 300x420 box holds no page). Each either fits every page or is one the
// box cannot hold, as given here. A font that is not installed is left out, and said so.
TEST(PageFitTable, TheNamedFontsFitOrAreTooLargeForTheBox) {
    struct Row {
        const char* family;
        const char* package;
        double points;
        QSize box;
        bool holds;
    };
    const Row rows[] = {
        {"Nimbus Roman [urw]", "fonts-urw-base35", 12, {300, 420}, true},
        {"Nimbus Sans [urw]", "fonts-urw-base35", 20, {300, 420}, true},
        {"Droid Sans Fallback", "fonts-droid-fallback", 12, {300, 420}, true},
        {"stmary10", "fonts-lyx", 20, {300, 420}, false},
        {"stmary10", "fonts-lyx", 20, {520, 700}, true},
        {"stmary10", "fonts-lyx", 12, {300, 420}, true},
        {"cmex10", "fonts-lyx", 20, {300, 420}, false},
        {"cmex10", "fonts-lyx", 20, {520, 700}, true},
        {"cmex10", "fonts-lyx", 8, {300, 420}, true},
        {"cmr10", "fonts-lyx", 20, {300, 420}, true},
        {"msbm10", "fonts-lyx", 12, {300, 420}, true},
        {"wasy10", "fonts-lyx", 20, {520, 700}, true},
    };
    const QStringList families = QFontDatabase::families();
    for (const Row& row : rows) {
        const QString family = QString::fromLatin1(row.family);
        if (!families.contains(family)) {
            std::cout << "[  SKIPPED ] " << row.family << ": not installed (the package "
                      << row.package << " has it)\n";
            continue;
        }
        SCOPED_TRACE(testing::Message() << row.family << " " << row.points << " pt, box "
                                        << row.box.width() << "x" << row.box.height());
        QFont font(family);
        font.setPointSizeF(row.points);
        EXPECT_EQ(checkEveryPage(font, row.box), row.holds);
    }
}

// Books of long words in three languages, for the cut with words broken at line ends.
struct HyphenatedScript {
    const char* language;
    QString sample;
};
const HyphenatedScript HyphenatedScripts[] = {
    {"en", QStringLiteral("Notwithstanding the extraordinary circumstances, the administration "
                          "characteristically misunderstood the incomprehensibility of "
                          "unquestionably international responsibilities. ")},
    {"de", QStringLiteral("Die Donaudampfschifffahrtsgesellschaft veranstaltete "
                          "au\u00dfergew\u00f6hnliche Besichtigungen der "
                          "Sehensw\u00fcrdigkeiten. ")},
    {"ru", QStringLiteral("\u0414\u043e\u0441\u0442\u043e\u043f\u0440\u0438\u043c\u0435\u0447"
                          "\u0430\u0442\u0435\u043b\u044c\u043d\u043e\u0441\u0442\u0438 "
                          "\u043f\u0440\u043e\u0433\u0440\u0430\u043c\u043c\u0438\u0440\u043e"
                          "\u0432\u0430\u043d\u0438\u044f \u0438 \u043f\u0435\u0440\u0435"
                          "\u043d\u043e\u0441\u044b \u0441\u043b\u043e\u0432. ")},
};

// The same with words broken at line ends: every page shows whole, the box lays its text out
// line for line as the cut did (its lines start where the measurer's lines of the whole text
// start, a page that begins inside a word too), the pages hold the book's characters and no
// soft hyphen, and lines do end inside words, with their hyphen drawn inside the line.
// Returns the lines that ended in a broken word; -1 when the box does not hold the font.
int checkEveryHyphenatedPage(const QFont& font, QSize size) {
    ShownPage box;
    box.setFont(font);
    box.resize(size);
    box.setFootPinned(true);
    box.show();
    if (!holdsOnePage(pageFrameOf(box))) return -1;
    int broken = 0;
    for (const HyphenatedScript& script : HyphenatedScripts) {
        SCOPED_TRACE(testing::Message()
                     << font.family().toStdString() << " " << font.pointSizeF() << " pt, "
                     << script.language << ", box " << size.width() << "x" << size.height());
        const auto hyphenator = Hyphenator::forLanguage(QString::fromLatin1(script.language));
        EXPECT_NE(hyphenator, nullptr);
        if (!hyphenator) return broken;
        box.setHyphenator(hyphenator);
        const QString text = paginationSource(bookOf(script.sample));
        const PageFrame frame = pageFrameOf(box);
        const TextMeasurer measurer(frame.layout);
        // Where the measurer's lines of the whole text start.
        std::vector<int> lineStarts;
        for (int pos = 0;;) {
            const int end = TextMeasurer::findBreak(text, pos, static_cast<int>(text.size()));
            measurer.forEachLine(text, pos, end,
                                 [&](const DisplayLine& l) { lineStarts.push_back(l.start); });
            if (end >= text.size()) break;
            pos = end + TextMeasurer::breakLength(text, end, static_cast<int>(text.size()));
        }
        Paginator cutter = paginatorFor(measurer, frame);
        cutter.start(text);
        QString page, read;
        int n = 0;
        while (cutter.nextPage(page)) {
            ++n;
            EXPECT_FALSE(page.contains(QChar(0x00AD))) << "page " << n;
            const int start = cutter.lastPageStart();
            const int length = static_cast<int>(pageTextOf(page).size());
            std::vector<int> breaks;
            hyphenator->breaksIn(text, start, start + length, breaks);
            const QString runOn = !breaks.empty() && breaks.back() == start + length
                                      ? hyphenRunOn(*hyphenator, text, start + length)
                                      : QString();
            for (int& b : breaks)
                b += PageHeadLength - start;
            box.setText(page, {}, breaks, runOn);
            (void)box.grab();
            EXPECT_EQ(box.text(), page);
            EXPECT_EQ(box.document()->lastBlock().text().trimmed(), QString::number(n));
            EXPECT_LE(box.linesBottom(), box.textAreaHeight())
                << "page " << n << " runs below its box";
            // The box's lines of text, as positions of the whole text, are the measurer's.
            std::vector<int> shown;
            const int textEnd = std::min(start + length, static_cast<int>(text.size()));
            std::vector<int> docOf; // the document position of each position of the page
            for (int p = 0; p <= page.size(); ++p)
                docOf.push_back(box.documentPosition(p));
            for (QTextBlock b = box.document()->firstBlock(); b.isValid(); b = b.next()) {
                const QTextLayout* lines = b.layout();
                for (int i = 0; i < lines->lineCount(); ++i) {
                    const QTextLine line = lines->lineAt(i);
                    // Back from the document (soft hyphens in, CR LF one character) to the page.
                    const int docPos = b.position() + line.textStart();
                    auto p = static_cast<int>(
                        std::lower_bound(docOf.begin(), docOf.end(), docPos) - docOf.begin());
                    if (p > 0 && p < page.size() && page[p - 1] == u'\r' && page[p] == u'\n')
                        ++p;
                    if (p >= PageHeadLength && p - PageHeadLength + start < textEnd)
                        shown.push_back(p - PageHeadLength + start);
                    const QString blockText = b.text();
                    const int last = line.textStart() + line.textLength() - 1;
                    if (last >= 0 && last < blockText.size() && blockText.at(last) == QChar(0x00AD)) {
                        ++broken;
                        EXPECT_LE(line.naturalTextWidth(), line.width() + 0.01)
                            << "page " << n << ": the hyphen stands past the line";
                    }
                }
            }
            std::vector<int> expected;
            for (const int l : lineStarts)
                if (l >= start && l < textEnd) expected.push_back(l);
            EXPECT_EQ(shown, expected) << "page " << n;
            if (testing::Test::HasFailure()) return broken;
            read += bodyOf(page);
        }
        EXPECT_EQ(withoutTrailingBreaks(read).toStdU16String(),
                  withoutTrailingBreaks(text).toStdU16String());
    }
    return broken;
}

// The fonts of the look and of the Type 1 packages, a CJK font and a symbol font that falls
// back to another for its letters (every font on the machine takes minutes).
TEST(PageFitTable, HyphenatedPagesShowWholeInTheFontsOfEveryKind) {
    const QStringList families = QFontDatabase::families();
    int broken = 0;
    for (const char* name : {"DejaVu Sans", "DejaVu Serif", "Nimbus Roman [urw]",
                             "Nimbus Sans [urw]", "C059 [UKWN]", "Droid Sans Fallback", "cmr10"}) {
        const QString family = QString::fromLatin1(name);
        if (!families.contains(family)) {
            std::cout << "[  SKIPPED ] " << name << ": not installed\n";
            continue;
        }
        for (const double points : {8.0, 14.0}) {
            QFont font(family);
            font.setPointSizeF(points);
            for (const QSize size : Boxes) {
                broken += std::max(0, checkEveryHyphenatedPage(font, size));
                if (HasFailure()) return;
            }
        }
    }
    EXPECT_GT(broken, 100); // words were broken
}

// Where every line is as tall as the font's own line, a cut page holds LinesPerPage - 1
// lines, as in any font: a Type 1 font whose lines stand taller inside a paragraph than
// between paragraphs is measured by the line a one-line paragraph takes.
TEST(PageFitTable, EvenLinesKeepLinesPerPageInTheType1Fonts) {
    const QStringList families = QFontDatabase::families();
    for (const char* name : {"Nimbus Sans [urw]", "Nimbus Roman [urw]", "DejaVu Serif"}) {
        const QString family = QString::fromLatin1(name);
        if (!families.contains(family)) {
            std::cout << "[  SKIPPED ] " << name << ": not installed\n";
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
