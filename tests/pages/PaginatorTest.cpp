/*
 * Cuts texts into pages with Paginator and holds the result, character by character, against
 * literalPagination, the plain reference for the same measurer, line count and indent.
 * expectSameAsLiteral does this twice, once with the paginator alone and once with paragraph
 * layouts prepared by a worker thread, and checks the page starts and the final text of the
 * measuring box too. Where the reference is not used, the pages are stripped of head and foot and
 * joined, which must give back the text followed by nothing but fill. The texts are chosen around
 * the limit of 32766 characters, up to which a text is measured whole, and around the boundaries
 * at multiples of 30000 where longer ones are fed in.
 */
#include "pages/Paginator.h"
#include "LiteralPagination.h"
#include "support/PagesTestSupport.h"
#include "pages/ParagraphLayouts.h"

#include <QFile>
#include <QStringDecoder>
#include <gtest/gtest.h>

namespace {

// A page string is one CR LF as its head, the text, two CR LF, the indent and the page number. The
// helpers below skip 2 characters for the head on the strength of this.
const QString CrLf = QStringLiteral("\r\n");

// pages and starts run parallel. boxAtEnd is what the measuring box holds after the last page,
// which is that page without its foot.
struct PagesRun {
    QStringList pages;
    QList<int> starts; // where each page's text begins in the text cut
    QString boxAtEnd;
};

// Cuts the text to the end. Without layouts the paginator works alone; with them, the object must
// cover the same text as cut and outlive this call.
PagesRun ourPagination(const TextMeasurer& measurer, const QString& text, int lines,
                       const QString& spaces, ParagraphLayouts* layouts = nullptr) {
    Paginator paginator(measurer, lines, spaces);
    paginator.start(text, layouts);
    PagesRun run;
    QString page;
    while (paginator.nextPage(page)) {
        run.pages.append(page);
        // lastPageStart speaks of the page just returned, so it has to be read before the next
        // call of nextPage.
        run.starts.append(paginator.lastPageStart());
        EXPECT_EQ(paginator.pagesMade(), run.pages.size());
    }
    EXPECT_TRUE(paginator.finished());
    run.boxAtEnd = paginator.measuringBoxText();
    return run;
}

// Each page's text is the text cut from where the page begins to where the next one does
// (the last page's runs to the end, before its fill).
void expectStartsHoldThePages(const PagesRun& run, const QString& text, const QString& spaces) {
    const QString source = paginationSource(text);
    const qsizetype count = run.pages.size();
    for (qsizetype i = 0; i < count; ++i) {
        // The number is part of the foot, so its length changes with the page: page 12 with two
        // blanks has 2 + 2 + 2 + 2 = 8 characters to take off.
        const QString foot = CrLf + CrLf + spaces + QString::number(i + 1);
        const QString body = run.pages[i].mid(2, run.pages[i].size() - 2 - foot.size());
        const int end = i + 1 < count ? run.starts[i + 1] : static_cast<int>(source.size());
        const QString expected = source.mid(run.starts[i], end - run.starts[i]);
        // The last page is compared by its beginning only, because fill may follow the text there;
        // on any other page an extra character is an error.
        if (i + 1 < count ? body != expected : !body.startsWith(expected)) {
            ADD_FAILURE() << "page " << i + 1 << " does not begin where it says: " << visible(body)
                          << "\n text there: " << visible(expected);
            // One wrong start tends to put the following pages out as well, so the first is
            // reported and the rest are left.
            return;
        }
    }
}

void expectSameAsLiteral(const TextMeasurer& measurer, const QString& text, int lines,
                         const QString& spaces = QStringLiteral("   ")) {
    const LiteralPages literal = literalPagination(measurer, text, lines, spaces);
    const PagesRun ours = ourPagination(measurer, text, lines, spaces);
    expectStartsHoldThePages(ours, text, spaces);
    // The sizes are settled before the loop, which indexes both lists by the pages of one. A
    // failing ASSERT leaves this function only; the calling test goes on.
    ASSERT_EQ(ours.pages.size(), literal.pages.size());
    for (int i = 0; i < ours.pages.size(); ++i) {
        if (ours.pages[i] != literal.pages[i]) {
            ADD_FAILURE() << "page " << i + 1 << " differs\n ours:    " << visible(ours.pages[i])
                          << "\n literal: " << visible(literal.pages[i]);
            return;
        }
    }
    EXPECT_EQ(ours.boxAtEnd, literal.boxAtEnd);
    // The same with the line starts of whole paragraphs laid out ahead by a worker thread.
    ParagraphLayouts ahead(paginationSource(text), measurer.config());
    // From here the worker lays out paragraphs while the pages are being cut. How far it has got
    // at a given page varies from run to run, and the pages must not depend on it.
    ahead.startWorker();
    const PagesRun withWorker = ourPagination(measurer, text, lines, spaces, &ahead);
    // The starts of the first run were already held against the text, so being equal to them is
    // enough here.
    EXPECT_EQ(withWorker.starts, ours.starts);
    ASSERT_EQ(withWorker.pages.size(), literal.pages.size());
    for (int i = 0; i < withWorker.pages.size(); ++i) {
        if (withWorker.pages[i] != literal.pages[i]) {
            ADD_FAILURE() << "page " << i + 1
                          << " differs with the worker\n ours:    " << visible(withWorker.pages[i])
                          << "\n literal: " << visible(literal.pages[i]);
            return;
        }
    }
    EXPECT_EQ(withWorker.boxAtEnd, literal.boxAtEnd);
}

// The page texts joined again: every page without its head and its foot.
QString joinedBodies(const QStringList& pages, const QString& spaces) {
    // Undoes the page frame. A page whose head or foot is wrong is reported, but the same number
    // of characters is still taken off it, so the comparison by the caller will probably fail too.
    QString joined;
    for (int i = 0; i < pages.size(); ++i) {
        const QString foot = CrLf + CrLf + spaces + QString::number(i + 1);
        const QString& page = pages[i];
        EXPECT_TRUE(page.startsWith(CrLf) && page.endsWith(foot)) << "page " << i + 1;
        joined += page.mid(2, page.size() - 2 - foot.size());
    }
    return joined;
}

// Every character of the text stands once in the pages, in order, followed only by the
// last page's fill.
void expectTextKeptWhole(const QStringList& pages, const QString& spaces, const QString& text) {
    const QString joined = joinedBodies(pages, spaces);
    // Also guards the next step: what follows the first text.size() characters is the fill only if
    // the text really stands in front.
    ASSERT_TRUE(joined.startsWith(text)) << "pages lose or repeat characters";
    const QString fill = joined.mid(text.size());
    // An odd length fails as well: three characters of fill are compared with 3 / 2 = 1 CR LF,
    // which has two.
    EXPECT_EQ(fill, CrLf.repeated(fill.size() / 2)) << visible(fill);
}

// Puts `piece` into `text` so that it starts `before` characters ahead of `at`.
void placeAt(QString& text, int at, int before, const QString& piece) {
    // Overwrites and does not insert, so offsets behind the piece stay valid. placeAt(text, 60000,
    // 1, CR LF) puts the CR at 59999 and the LF at 60000. The piece must fit inside the text, or
    // the text grows.
    text.replace(at - before, piece.size(), piece);
}

// The two measurers are built once and shared by the tests of the suite, which get them as const
// references. They are valid only between set-up and tear-down of the suite.
class PaginatorTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // release() hands ownership over to the raw static pointer, so TearDownTestSuite has to
        // delete it.
        measurer_ = measurerForBox(300).release();
        wide_ = measurerForBox(1500).release();
    }
    static void TearDownTestSuite() {
        delete measurer_;
        delete wide_;
        measurer_ = wide_ = nullptr;
    }
    static const TextMeasurer& m() { return *measurer_; }
    static const TextMeasurer& wide() { return *wide_; }
    static TextMeasurer* measurer_;
    static TextMeasurer* wide_;
};
TextMeasurer* PaginatorTest::measurer_ = nullptr;
TextMeasurer* PaginatorTest::wide_ = nullptr;

// Only LF directly after LF is dropped. A CR between two of them ends the run, which is why blank
// lines written as CR LF survive.
TEST(CollapseLfRuns, TurnsEveryRunOfLfIntoOne) {
    const struct {
        QString in, out;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("a\n\n\nb"), QStringLiteral("a\nb")},
        {QStringLiteral("a\r\n\r\nb"), QStringLiteral("a\r\n\r\nb")},
        {QStringLiteral("\n\n"), QStringLiteral("\n")},
        {QStringLiteral("a\r\n\nb\n\n"), QStringLiteral("a\r\nb\n")},
        {QStringLiteral("\n\r\n\n\r\r\n"), QStringLiteral("\n\r\n\r\r\n")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(collapseLfRuns(c.in), c.out) << visible(c.in);
}

TEST(PaginationSource, CollapsesOnlyATextThatIsMeasuredWhole) {
    // 32764 letters and two LF make 32766, the longest text still collapsed. With one more
    // character the very same LF run must stay as it is.
    QString whole = QString(32764, QLatin1Char('x')) + QStringLiteral("\n\n");
    ASSERT_EQ(whole.size(), 32766);
    EXPECT_EQ(paginationSource(whole), QString(32764, QLatin1Char('x')) + QLatin1Char('\n'));
    const QString chunked = whole + QLatin1Char('y');
    EXPECT_EQ(paginationSource(chunked), chunked);
}

TEST(LinesPerPage, RoundsTheQuotientHalfToEvenLessFour) {
    // The quotient is rounded to a whole number before 4 is taken off: 800 / 18 = 44.44 gives 44
    // and so 40. The halves show the rule, with 2.5 going down to 2 and 3.5 up to 4. Results may
    // be negative; the paginator raises them to its own minimum.
    EXPECT_EQ(linesPerPage(800, 18), 40); // 44.44
    EXPECT_EQ(linesPerPage(45, 18), -2);  // 2.5 -> 2
    EXPECT_EQ(linesPerPage(63, 18), 0);   // 3.5 -> 4
    EXPECT_EQ(linesPerPage(100, 10), 6);
    EXPECT_EQ(linesPerPage(100, 0), -4); // no line height: nothing fits
}

TEST(PageNumberIndent, BlanksAndTenReachHalfTheBoxWidth) {
    const QFont font = dejaVuSans(11);
    const QFontMetrics metrics(font);
    for (const int width : {0, 1, 40, 301, 560}) {
        const QString spaces = pageNumberIndent(font, width);
        EXPECT_EQ(spaces, QString(spaces.size(), QLatin1Char(' ')));
        // "10" stands for a number of two digits: blanks and digits together must reach the middle
        // of the box.
        EXPECT_GE(metrics.horizontalAdvance(spaces + QStringLiteral("10")), width / 2.0) << width;
        if (!spaces.isEmpty()) {
            // With one blank fewer they must fall short, so the indent is the shortest that does
            // it. An empty indent has nothing to take away and is left out.
            EXPECT_LT(metrics.horizontalAdvance(spaces.mid(1) + QStringLiteral("10")), width / 2.0);
        }
    }
    EXPECT_TRUE(pageNumberIndent(font, 0).isEmpty());
}

TEST_F(PaginatorTest, EmptyBookIsOnePageOfFillAndTheNumber) {
    const QString spaces = QStringLiteral("    ");
    const PagesRun run = ourPagination(m(), QString(), 5, spaces);
    ASSERT_EQ(run.pages.size(), 1);
    // The head and fill take LinesPerPage + 1 = 6 display lines: five CR LF.
    EXPECT_EQ(run.pages[0], CrLf.repeated(5) + CrLf + CrLf + spaces + QStringLiteral("1"));
    // The measuring box has the head and the fill but not the foot, which is added to the page
    // string only.
    EXPECT_EQ(run.boxAtEnd, CrLf.repeated(5));
    expectSameAsLiteral(m(), QString(), 5, spaces);
}

TEST_F(PaginatorTest, ShortTextHasItsLfRunsCollapsed) {
    // The line breaks of the text stay LF inside the page; only the head and what the paginator
    // adds are CR LF.
    PagesRun run = ourPagination(m(), QStringLiteral("a\n\n\nb"), 6, QString());
    ASSERT_EQ(run.pages.size(), 1);
    EXPECT_TRUE(run.pages[0].startsWith(QStringLiteral("\r\na\nb\r\n"))) << visible(run.pages[0]);
    run = ourPagination(m(), QStringLiteral("a\r\n\r\nb"), 6, QString());
    EXPECT_TRUE(run.pages[0].startsWith(QStringLiteral("\r\na\r\n\r\nb\r\n")));
}

TEST_F(PaginatorTest, PageStringsEndWithIndentAndNumber) {
    const QString spaces = QStringLiteral("  ");
    const QString text = TextMaker(7).text(6000);
    const PagesRun run = ourPagination(m(), text, 4, spaces);
    // ASSERT, because page 12 is read by index below. It is the check that a second digit goes
    // after the indent without shortening it.
    ASSERT_GE(run.pages.size(), 12);
    EXPECT_TRUE(run.pages[0].endsWith(CrLf + CrLf + spaces + QStringLiteral("1")));
    EXPECT_TRUE(run.pages[11].endsWith(CrLf + CrLf + spaces + QStringLiteral("12")));
    expectTextKeptWhole(run.pages, spaces, paginationSource(text));
}

TEST_F(PaginatorTest, CutPageHoldsLinesPerPageLessOneLines) {
    // Lines "1" .. "10", each one display line, and the empty line after the last break.
    QString text;
    for (int i = 1; i <= 10; ++i)
        text += QString::number(i) + CrLf;
    // Four lines per page leave three for text, as the head takes one. Ten numbered lines
    // therefore fall into pages of 3, 3, 3 and 1.
    const PagesRun run = ourPagination(m(), text, 4, QString());
    ASSERT_EQ(run.pages.size(), 4);
    // The CR LF after "3" still belongs to page 1, so page 2 begins directly with "4". After it
    // come the two of the foot, which makes three in a row.
    EXPECT_EQ(run.pages[0], QStringLiteral("\r\n1\r\n2\r\n3\r\n\r\n\r\n1"));
    EXPECT_EQ(run.pages[2], QStringLiteral("\r\n7\r\n8\r\n9\r\n\r\n\r\n3"));
    // Left: "10" and the empty line; with the head three lines, filled up to five.
    EXPECT_EQ(run.pages[3],
              QStringLiteral("\r\n10\r\n\r\n\r\n") + CrLf + CrLf + QStringLiteral("4"));
    EXPECT_EQ(run.boxAtEnd, QStringLiteral("\r\n10\r\n\r\n\r\n"));
}

TEST_F(PaginatorTest, SameAsMeasuringBoxOnShortTexts) {
    // Short texts with awkward breaks: a lone CR, tabs, blanks beyond the width of a line, and the
    // Unicode paragraph and line separators. U+FDD0 and U+FDD1 are there because Qt's text
    // document uses them as its own frame marks.
    const QString cases[] = {
        QStringLiteral("x"),
        QStringLiteral("x\r\n"),
        QStringLiteral("\r"),
        QStringLiteral("a\n\n\nb"),
        QString(500, QLatin1Char('w')), // one word much wider than a line
        QString(400, QLatin1Char(' ')) + QStringLiteral("end"),
        QString(300, QLatin1Char('\t')) + QStringLiteral("x\ty"),
        QStringLiteral("\r\n").repeated(40),
        QStringLiteral("\r").repeated(40) + QStringLiteral("\n").repeated(40),
        QStringLiteral("a\u2029b\u2028c\uFDD0d\uFDD1e\r\n").repeated(30),
    };
    for (const QString& text : cases) {
        SCOPED_TRACE(visible(text, 60));
        // 2 is the smallest page the paginator makes, with one line of text on each.
        for (const int lines : {2, 3, 7})
            expectSameAsLiteral(m(), text, lines);
    }
}

TEST_F(PaginatorTest, SameAsMeasuringBoxAroundTheWholeTextLimit) {
    // 32766 is the last length measured whole, 32767 the first fed in chunks, and 60000 ends
    // exactly on a chunk boundary. The length also seeds the text maker, so the texts differ yet
    // repeat from run to run.
    for (const int length : {32766, 32767, 60000}) {
        SCOPED_TRACE(length);
        const QString text = TextMaker(static_cast<std::uint32_t>(length)).text(length);
        expectSameAsLiteral(m(), text, 30);
    }
}

TEST_F(PaginatorTest, TextOfWholeLimitIsCollapsedAndOneMoreIsNot) {
    TextMaker maker(3);
    QString text = maker.paragraph(32766);
    // Far from either end, so that the collapse happens in the middle of a page's text and the
    // starts of later pages have to follow the shortened text.
    placeAt(text, 20000, 0, QStringLiteral("\n\n\n"));
    const PagesRun whole = ourPagination(m(), text, 30, QString());
    expectTextKeptWhole(whole.pages, QString(), collapseLfRuns(text));
    EXPECT_FALSE(joinedBodies(whole.pages, QString()).contains(QStringLiteral("\n\n")));

    // One letter takes the text to 32767 characters. The same three LF must now come out
    // untouched, so the pages are compared with the text itself.
    text += QLatin1Char('z');
    const PagesRun chunked = ourPagination(m(), text, 30, QString());
    expectTextKeptWhole(chunked.pages, QString(), text);
}

// Nine boundaries, at 30000 to 270000, each get a different thing to cut through. The lone CR
// cases matter because whether a CR ends a line by itself is known only once the next chunk has
// arrived.
TEST_F(PaginatorTest, SameAsMeasuringBoxAcrossManyChunkBoundaries) {
    TextMaker maker(11);
    QString text = maker.text(300000);
    // A long paragraph that a boundary cuts inside a word, several pages on either side.
    QString paragraph = maker.paragraph(12000);
    // The paragraph is placed 6000 characters ahead of the boundary, so its indexes 5999 and 6000
    // land on 29999 and 30000. Two letters there make sure that the cut falls inside a word.
    paragraph[6000] = QLatin1Char('q');
    paragraph[5999] = QLatin1Char('q');
    placeAt(text, 30000, 6000, paragraph);
    placeAt(text, 60000, 1, QStringLiteral("\r\n"));         // CR | LF
    placeAt(text, 90000, 1, QStringLiteral("\rx"));          // CR | no LF
    placeAt(text, 120000, 5, QString(10, QLatin1Char(' '))); // inside blanks
    placeAt(text, 150000, 100, maker.word(300));             // inside a long word
    placeAt(text, 180000, 1, QStringLiteral("\n\n"));        // LF | LF
    placeAt(text, 210000, 2, QStringLiteral("\r\n"));        // right after CR LF
    placeAt(text, 240000, 1, QStringLiteral("\t\t"));        // between tabs
    placeAt(text, 270000, 1, QStringLiteral("\r\r"));        // CR | CR
    // Guards the set-up: had one piece been inserted instead of written over, the later ones would
    // no longer sit on their boundaries.
    ASSERT_EQ(text.size(), 300000);
    expectSameAsLiteral(m(), text, 40);
    // The text is too long to be collapsed, so the pages must give it back exactly, including the
    // doubled LF.
    expectTextKeptWhole(ourPagination(m(), text, 40, QString()).pages, QString(), text);
}

TEST_F(PaginatorTest, ChunkBoundaryInsideAParagraphSmallPages) {
    // Pages of two lines, so that several pages are cut from the paragraph that a boundary
    // cuts short before the rest of it arrives. Long paragraphs keep the literal run short.
    for (const std::uint32_t seed : {1u, 2u}) {
        TextMaker maker(seed);
        QString text;
        // Builds past the target and then truncates, since the pieces vary in length; the text is
        // exactly 61000 long and crosses two boundaries.
        while (text.size() < 61000)
            text += maker.paragraph(500 + maker.next(3000)) + maker.text(40);
        text.truncate(61000);
        // With seed 1 the paragraph of 8000 runs from 25993 to just before 33993, so the boundary
        // at 30000 falls about halfway through it. Seed 2 moves it by seven characters.
        placeAt(text, 30000, 4000 + static_cast<int>(seed) * 7, maker.paragraph(8000));
        SCOPED_TRACE(seed);
        expectSameAsLiteral(wide(), text, 3);
    }
}

TEST_F(PaginatorTest, SameAsMeasuringBoxWithWordsWiderThanALine) {
    // Paragraphs with no place to break but anywhere are laid out a window at a time; the
    // pages must still be those of the box that lays each paragraph out whole.
    TextMaker maker(17);
    // Takes one copy more than the division gives and cuts the surplus: "xyz" for 6000 is 2001
    // copies, 6003 characters, cut to 6000.
    const auto repeated = [](const QString& piece, int length) {
        return piece.repeated(length / static_cast<int>(piece.size()) + 1).left(length);
    };
    QString fewHuge = maker.text(1500) + QString(9000, QLatin1Char('m')) + maker.text(700);
    fewHuge += repeated(QStringLiteral("xyz"), 6000) + QStringLiteral(" end");
    const struct {
        const char* name;
        // The cases vary what a window could get wrong at its edges: even and uneven letter
        // widths, a huge word next to normal text or blanks, combining accents that belong to the
        // letter before them, and Arabic letters, whose form depends on their neighbours.
        QString text;
    } cases[] = {
        {"one letter", QString(12000, QLatin1Char('w'))},
        {"mixed letters", repeated(QStringLiteral("Wilmfij,.-"), 10000)},
        {"few huge words among normal ones", fewHuge},
        {"huge word then blanks",
         QString(7000, QLatin1Char('a')) + QString(3000, QLatin1Char(' ')) + QStringLiteral("b")},
        {"accents", repeated(QStringLiteral("e\u0301a\u0300o\u0308"), 9000)},
        {"CJK", repeated(QStringLiteral("\u6f22\u5b57\u304b\u306a\u3002"), 9000)},
        {"Arabic", repeated(QStringLiteral("\u0645\u0631\u062d\u0628\u0627"), 8000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectSameAsLiteral(m(), c.text, 30);
    }
    // A word over a chunk boundary, cut many times before the rest of it arrives.
    QString chunked = maker.text(25000) + QString(12000, QLatin1Char('q')) + maker.text(300);
    // The word covers 25000 to 36999, so the boundary at 30000 falls after its first 5000 letters.
    expectSameAsLiteral(m(), chunked, 40);
}

TEST_F(PaginatorTest, ExactMultipleOfTheChunkSizeKeepsEveryCharacter) {
    // The second chunk ends where the text ends, so nothing is left over for a third. No character
    // may be lost there, and nothing but fill may be added.
    const QString text = TextMaker(5).text(60000);
    expectTextKeptWhole(ourPagination(m(), text, 30, QStringLiteral(" ")).pages,
                        QStringLiteral(" "), text);
}

TEST_F(PaginatorTest, ThreeThousandPagesAreAllCut) {
    QString text;
    for (int i = 1; i <= 3000; ++i)
        text += QStringLiteral("Line %1\r\n").arg(i);
    const QString spaces = QStringLiteral(" ");
    const PagesRun run = ourPagination(m(), text, 2, spaces);
    ASSERT_EQ(run.pages.size(), 3000);
    for (int i = 1; i <= 3000; ++i) {
        const QString expected =
            QStringLiteral("\r\nLine %1\r\n\r\n\r\n").arg(i) + spaces + QString::number(i);
        ASSERT_EQ(run.pages[i - 1], expected) << i;
    }
}

TEST_F(PaginatorTest, FewerThanTwoLinesPerPageStillEnds) {
    const QString text = TextMaker(9).text(3000);
    const QStringList atTwo = ourPagination(m(), text, 2, QString()).pages;
    // The head takes one line, so a page of one line or fewer would have no room for text and the
    // cut would never move forward. Such counts are raised to 2 and must give the same pages as 2
    // does.
    for (const int lines : {1, 0, -3}) {
        SCOPED_TRACE(lines);
        Paginator paginator(m(), lines, QString());
        EXPECT_EQ(paginator.linesPerPage(), 2);
        EXPECT_EQ(ourPagination(m(), text, lines, QString()).pages, atTwo);
    }
    expectTextKeptWhole(atTwo, QString(), paginationSource(text));
}

TEST_F(PaginatorTest, NextPageIsFalseBeforeStartAndAfterTheLastPage) {
    Paginator paginator(m(), 5, QString());
    // The marker shows whether nextPage touches its argument: when it returns false, the string
    // must be left alone.
    QString page = QStringLiteral("unchanged");
    EXPECT_FALSE(paginator.nextPage(page));
    paginator.start(QStringLiteral("x"));
    EXPECT_TRUE(paginator.nextPage(page));
    // finished() is already true once the last page has been handed out, without a further call
    // that fails.
    EXPECT_TRUE(paginator.finished());
    page = QStringLiteral("unchanged");
    EXPECT_FALSE(paginator.nextPage(page));
    EXPECT_EQ(page, QStringLiteral("unchanged"));
    // A new start begins again from page 1.
    paginator.start(QStringLiteral("y"));
    EXPECT_FALSE(paginator.finished());
    EXPECT_TRUE(paginator.nextPage(page));
    // The count begins again with the new text, so it is 1 here and not 2.
    EXPECT_EQ(paginator.pagesMade(), 1);
}

TEST_F(PaginatorTest, SameAsMeasuringBoxOnWarAndPeace) {
    QFile file(QStringLiteral(FOLVANE_SHARED_DIR "/books/war-and-peace.txt"));
    // The book is not needed to build or run the other tests, so a machine without it skips this
    // one instead of failing.
    if (!file.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "war-and-peace.txt is not in the shared books folder";
    QStringDecoder decoder("windows-1252");
    const QString text = QString(decoder(file.read(100000)));
    // windows-1252 has one byte per character, so 100000 bytes must give 100000 characters. A
    // shorter file would fail here rather than quietly test less. The length is above the
    // whole-text limit, so real prose also goes through the chunks.
    ASSERT_EQ(text.size(), 100000);
    expectSameAsLiteral(m(), text, 25);
}

} // namespace
