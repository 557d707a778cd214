#include "pages/ParagraphLayouts.h"
#include "LiteralPagination.h"
#include "support/PagesTestSupport.h"
#include "formats/RichTextControl.h"
#include "pages/PageLook.h"
#include "pages/Paginator.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

std::unique_ptr<TextMeasurer> measurerFor(const QString& family, double points, int width) {
    PageBox box;
    QFont font(family);
    font.setPointSizeF(points);
    box.setFont(font);
    box.resize(width, 400);
    return std::make_unique<TextMeasurer>(box.measureConfig());
}

QStringList cut(const TextMeasurer& m, const QString& text, int lines,
                ParagraphLayouts* table = nullptr) {
    Paginator paginator(m, lines, QStringLiteral("  "));
    paginator.start(text, table);
    QStringList pages;
    for (QString page; paginator.nextPage(page);)
        pages.append(page);
    return pages;
}

// Names the first page that differs, so that a failure can be read.
void expectSamePages(const QStringList& ours, const QStringList& expected) {
    ASSERT_EQ(ours.size(), expected.size());
    for (int i = 0; i < ours.size(); ++i) {
        if (ours[i] != expected[i]) {
            ADD_FAILURE() << "page " << i + 1 << " differs\n ours:     " << visible(ours[i])
                          << "\n expected: " << visible(expected[i]);
            return;
        }
    }
}

// A text with many chunk and block boundaries in awkward places.
QString awkwardText() {
    TextMaker maker(21);
    QString text = maker.text(130000);
    const auto place = [&text](int at, int before, const QString& piece) {
        text.replace(at - before, piece.size(), piece);
    };
    place(30000, 3000, maker.paragraph(9000)); // a chunk end inside a long paragraph
    place(60000, 1, QStringLiteral("\r\n"));   // CR | LF at a chunk end
    place(8192, 1, QStringLiteral("\r\n"));    // CR | LF at a block start
    place(16384, 0, QStringLiteral("\n\n"));   // a break right at a block start
    place(90000, 1, QStringLiteral("\rx"));
    place(24576, 40, maker.word(200)); // a word wider than a line across a block start
    return text;
}

struct Layout {
    const char* family;
    double points;
    int width;
};

TEST(ParagraphLayouts, WorkerPagesAreTheOneCorePagesOnTheSharedBooks) {
    const QDir books(QStringLiteral(FOLVANE_SHARED_DIR "/books"));
    const QStringList names = books.entryList({QStringLiteral("*.txt")}, QDir::Files);
    if (names.isEmpty()) GTEST_SKIP() << "no books in " << books.path().toStdString();
    const Layout layouts[] = {
        {"DejaVu Sans", 11, 560}, {"DejaVu Serif", 9, 380}, {"DejaVu Sans Mono", 14, 700}};
    for (const QString& name : names) {
        RichTextControl rtf;
        ASSERT_TRUE(rtf.loadFile(books.filePath(name), BookLoadType::PlainText));
        const QString text = paginationSource(rtf.text());
        for (const Layout& l : layouts) {
            SCOPED_TRACE(name.toStdString() + ", " + l.family);
            const auto m = measurerFor(QString::fromLatin1(l.family), l.points, l.width);
            const int lines = linesPerPage(800, m->lineSpacing());
            const QStringList oneCore = cut(*m, text, lines);
            ASSERT_GT(oneCore.size(), 10);
            ParagraphLayouts table(text, m->config());
            ASSERT_TRUE(table.startWorker()) << "fonts cannot be used off the main thread";
            expectSamePages(cut(*m, text, lines, &table), oneCore);
            table.stopWorker();
            // The kept starts cut the book again to the same pages.
            expectSamePages(cut(*m, text, lines, &table), oneCore);
        }
    }
}

TEST(ParagraphLayouts, SameAsTheMeasuringBoxWithBlocksFromEitherThread) {
    const auto m = measurerForBox(300);
    const QString text = awkwardText();
    const QStringList literal = literalPagination(*m, text, 20, QStringLiteral("  ")).pages;
    {
        SCOPED_TRACE("cutter and worker at once");
        ParagraphLayouts table(text, m->config());
        table.startWorker();
        expectSamePages(cut(*m, text, 20, &table), literal);
    }
    {
        SCOPED_TRACE("every block laid out by the worker");
        ParagraphLayouts table(text, m->config());
        ASSERT_TRUE(table.startWorker());
        table.finishWorker();
        EXPECT_TRUE(table.complete());
        expectSamePages(cut(*m, text, 20, &table), literal);
    }
    {
        SCOPED_TRACE("every block laid out by the cutter");
        ParagraphLayouts table(text, m->config());
        expectSamePages(cut(*m, text, 20, &table), literal);
        EXPECT_GT(table.bytes(), sizeof(ParagraphLayouts));
    }
}

// With a book's look, the table's lines (from the worker, with formats of its own, or from
// the cutter) give the pages of the cutter alone with that look; a table made without the
// look, or with another, is not used.
TEST(ParagraphLayouts, WithALookTheWorkerGivesTheCuttersPages) {
    const auto m = measurerForBox(300);
    const QString text = awkwardText();
    BookLook look;
    // Every tenth paragraph a heading (of each level in turn) or an indented block, a word in
    // italic, monospace or small capitals in the others.
    const ParagraphStyle headings[] = {ParagraphStyle::Heading1, ParagraphStyle::Heading2,
                                       ParagraphStyle::Heading3};
    const std::uint8_t words[] = {CharacterStyle::Italic, CharacterStyle::Monospace,
                                  CharacterStyle::SmallCaps};
    int paragraph = 0;
    for (qsizetype from = 0; from < text.size();) {
        qsizetype to = TextMeasurer::findBreak(text, int(from), int(text.size()));
        if (to > from) {
            if (paragraph % 10 == 0)
                look.paragraphs.push_back({from, to - from, headings[paragraph / 10 % 3]});
            else if (paragraph % 10 == 5)
                look.paragraphs.push_back({from, to - from, ParagraphStyle::Indented});
            else if (to - from > 12)
                look.characters.push_back({from + 3, 8, words[paragraph % 3]});
        }
        ++paragraph;
        from = to + 1;
    }
    const PageLook pageLook(text, look, m->config().font);
    // Cut by height as well, so that the room above a heading counts.
    const int height = 18 * m->lineSpacing();
    const auto cutWithLook = [&](ParagraphLayouts* table) {
        Paginator paginator(*m, 20, QStringLiteral("  "), height);
        paginator.setLook(&pageLook);
        paginator.start(text, table);
        QStringList pages;
        for (QString page; paginator.nextPage(page);)
            pages.append(page);
        return pages;
    };
    const QStringList alone = cutWithLook(nullptr);
    EXPECT_NE(alone, cut(*m, text, 20));
    {
        SCOPED_TRACE("every block laid out by the worker");
        ParagraphLayouts table(text, m->config(), &pageLook);
        ASSERT_TRUE(table.startWorker());
        table.finishWorker();
        expectSamePages(cutWithLook(&table), alone);
    }
    {
        SCOPED_TRACE("cutter and worker at once");
        ParagraphLayouts table(text, m->config(), &pageLook);
        table.startWorker();
        expectSamePages(cutWithLook(&table), alone);
    }
    ParagraphLayouts bare(text, m->config());
    EXPECT_FALSE(bare.isFor(text, m->config(), &pageLook));
    expectSamePages(cutWithLook(&bare), alone);
    ParagraphLayouts looked(text, m->config(), &pageLook);
    EXPECT_FALSE(looked.isFor(text, m->config()));
    expectSamePages(cut(*m, text, 20, &looked), cut(*m, text, 20));
}

TEST(ParagraphLayouts, StoppedWorkerLeavesNoHalfBlockBehind) {
    const auto m = measurerForBox(300);
    const QString text = awkwardText();
    const QStringList oneCore = cut(*m, text, 20);
    ParagraphLayouts table(text, m->config());
    for (int i = 0; i < 5; ++i) { // stopped at once, at whatever point it has reached
        ASSERT_TRUE(table.startWorker());
        table.stopWorker();
        EXPECT_FALSE(table.workerRunning());
    }
    expectSamePages(cut(*m, text, 20, &table), oneCore);
    // A worker started again over a table half filled finishes it.
    ParagraphLayouts again(text, m->config());
    again.startWorker();
    again.stopWorker();
    again.startWorker();
    again.finishWorker();
    EXPECT_TRUE(again.complete());
    EXPECT_FALSE(again.startWorker()); // nothing left to do
    expectSamePages(cut(*m, text, 20, &again), oneCore);
}

TEST(ParagraphLayouts, TableOfAnotherLayoutOrTextIsNotUsed) {
    const auto narrow = measurerForBox(300);
    const auto wide = measurerForBox(500);
    const QString text = awkwardText();
    ParagraphLayouts narrowTable(text, narrow->config());
    narrowTable.startWorker();
    narrowTable.finishWorker();
    ASSERT_TRUE(narrowTable.complete());
    EXPECT_FALSE(narrowTable.isFor(text, wide->config()));
    EXPECT_FALSE(narrowTable.isFor(text.left(1000), narrow->config()));
    // Starts laid out at 300 pixels would give other pages at 500.
    expectSamePages(cut(*wide, text, 20, &narrowTable), cut(*wide, text, 20));
    expectSamePages(cut(*narrow, text.left(90000), 20, &narrowTable),
                    cut(*narrow, text.left(90000), 20));
}

TEST(ParagraphLayouts, TinyAndEmptyTexts) {
    const auto m = measurerForBox(300);
    for (const QString& text :
         {QString(), QStringLiteral("x"), QStringLiteral("\r\n"), QStringLiteral("a\n\n\nb")}) {
        SCOPED_TRACE(visible(text));
        const QString source = paginationSource(text);
        ParagraphLayouts table(source, m->config());
        table.startWorker();
        expectSamePages(cut(*m, text, 3, &table),
                        literalPagination(*m, text, 3, QStringLiteral("  ")).pages);
    }
}

TEST(KeptLayouts, KeepsTheLatestLayoutsOfOneText) {
    // Texts as the rich-text control keeps them for the pagination.
    const QString text = paginationSource(TextMaker(4).text(20000));
    const QString other = paginationSource(TextMaker(5).text(20000));
    std::vector<std::unique_ptr<TextMeasurer>> widths;
    for (const int w : {200, 250, 300, 350, 400})
        widths.push_back(measurerForBox(w));
    KeptLayouts kept(4);
    ParagraphLayouts& first = kept.tableFor(text, widths[0]->config());
    cut(*widths[0], text, 10, &first);
    const size_t filled = kept.bytes();
    EXPECT_GT(filled, sizeof(ParagraphLayouts));
    EXPECT_EQ(&kept.tableFor(text, widths[0]->config()), &first); // the same size again
    for (int i = 1; i < 4; ++i) {
        const TextMeasurer& m = *widths[static_cast<size_t>(i)];
        cut(m, text, 10, &kept.tableFor(text, m.config()));
    }
    EXPECT_EQ(kept.count(), 4);
    EXPECT_EQ(&kept.tableFor(text, widths[0]->config()), &first); // now the latest used
    kept.tableFor(text, widths[4]->config()); // pushes the least recently used (250) out
    EXPECT_EQ(kept.count(), 4);
    EXPECT_TRUE(kept.tableFor(text, widths[2]->config()).complete());
    EXPECT_FALSE(kept.tableFor(text, widths[1]->config()).complete()); // laid out anew
    EXPECT_EQ(kept.count(), 4);
    // Another book: the tables of this one go.
    // (The freed table's memory may be handed out again, so the new table is told by its
    // being empty, not by its address.)
    const ParagraphLayouts& otherTable = kept.tableFor(other, widths[0]->config());
    EXPECT_FALSE(otherTable.complete());
    EXPECT_EQ(kept.count(), 1);
    EXPECT_LT(kept.bytes(), filled);
}

// Two sizes are kept, and beside the one in use only what fits in the budget: a big book's
// cuts for new sizes never pile up their line starts.
TEST(KeptLayouts, KeepTwoSizesWithinTheirBudget) {
    const QString text = paginationSource(TextMaker(6).text(20000));
    std::vector<std::unique_ptr<TextMeasurer>> widths;
    for (const int w : {200, 250, 300, 350})
        widths.push_back(measurerForBox(w));
    const auto cutAt = [&](KeptLayouts& kept, size_t i) {
        const TextMeasurer& m = *widths[i];
        ParagraphLayouts& table = kept.tableFor(text, m.config());
        cut(m, text, 10, &table);
        kept.keepWithinBudget();
        return &table;
    };
    KeptLayouts two;
    for (size_t i = 0; i < widths.size(); ++i) {
        cutAt(two, i);
        EXPECT_EQ(two.count(), std::min<int>(static_cast<int>(i) + 1, 2));
    }
    EXPECT_TRUE(two.tableFor(text, widths[2]->config()).complete()); // the size before is kept

    // A budget of one and a half tables: the table in use stays, the one before goes.
    KeptLayouts probe;
    cutAt(probe, 0);
    const size_t one = probe.bytes();
    KeptLayouts tight(2, one + one / 2);
    const ParagraphLayouts* first = cutAt(tight, 0);
    EXPECT_EQ(tight.count(), 1);
    const ParagraphLayouts* second = cutAt(tight, 1);
    EXPECT_NE(second, first);
    EXPECT_EQ(tight.count(), 1);
    EXPECT_LE(tight.bytes(), tight.budget());
    EXPECT_TRUE(tight.tableFor(text, widths[1]->config()).complete()); // the one in use
    // A budget smaller than one table still keeps the table in use.
    KeptLayouts none(2, 1);
    cutAt(none, 0);
    EXPECT_EQ(none.count(), 1);
}

} // namespace
