// The search over the page store: the same pages as the plain procedure, kept upper-cased
// copies that follow each new pagination, and books of any number of pages.
#include "index/PageSearch.h"
#include "LiteralIndex.h"
#include "core/ReaderState.h"
#include "formats/RichTextControl.h"
#include "index/IndexEntries.h"
#include "pages/Paginator.h"
#include "platform/PageBox.h"
#include "platform/TextMeasurer.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
ReaderState stateOf(const QStringList& pages) {
    ReaderState s;
    for (const QString& p : pages)
        s.Pages.push_back(p);
    s.PageCount = static_cast<int>(s.Pages.size());
    s.BookIsOpen = true;
    return s;
}
} // namespace

TEST(PageSearch, FindsWhatThePlainProcedureFinds) {
    // Page strings with their footers; page 112's number holds "12".
    QStringList pages;
    for (int n = 1; n <= 120; ++n)
        pages << QStringLiteral("\r\nText of page %1.\r\n\r\n    %1").arg(n);
    pages[2] = QStringLiteral("\r\nA cat sat.\r\n\r\n    3");
    pages[4] = QStringLiteral("\r\nCONCATENATE\r\n\r\n    5");
    pages[6] =
        QStringLiteral("\r\nDie Stra\u00dfe ist lang.\r\n\r\n    7");     // sharp s: SS in capitals
    pages[7] = QStringLiteral("\r\n\u00dfSTRASSE \u0131 i\r\n\r\n    8"); // dotless i
    pages[8] = QStringLiteral("\r\nend of a line\r\n\r\n    9");
    pages[9] = QStringLiteral("\r\nline\r\n\r\n    10");
    ReaderState s = stateOf(pages);
    PageSearch search;
    const char* words[] = {"cat",
                           "Cat",
                           "CAT",
                           "12",
                           "strasse",
                           "STRA\xc3\x9f"
                           "E",
                           "\xc3\x9f",
                           "I",
                           "page",
                           "line\r\n\r\n",
                           "\r\n",
                           "  ",
                           "x",
                           "  9"};
    for (const char* w : words) {
        const QString word = QString::fromUtf8(w);
        EXPECT_EQ(search.pagesContaining(s, word).pages,
                  literalPagesContaining(s.Pages, s.PageCount, word))
            << w;
    }
    EXPECT_EQ(search.pagesContaining(s, QStringLiteral("Cat")).pages, std::vector<int>({3, 5}));
    EXPECT_EQ(search.pagesContaining(s, QStringLiteral("12")).pages,
              std::vector<int>({12, 112, 120}));
    EXPECT_EQ(search.pagesContaining(s, QStringLiteral("strasse")).pages, std::vector<int>({7, 8}));
}

TEST(PageSearch, KeptCopiesFollowEveryNewPagination) {
    ReaderState s = stateOf({QStringLiteral("dog"), QStringLiteral("cat")});
    PageSearch search;
    EXPECT_EQ(search.pagesContaining(s, QStringLiteral("cat")).pages, std::vector<int>({2}));
    // Cut anew: other texts under the same page numbers.
    s.Pages = {QStringLiteral("cat"), QStringLiteral("dog"), QStringLiteral("cat")};
    s.PageCount = 3;
    ++s.PagesGeneration;
    EXPECT_EQ(search.pagesContaining(s, QStringLiteral("cat")).pages, std::vector<int>({1, 3}));
    // Pages added by a run under way are searched too.
    s.Pages.push_back(QStringLiteral("a cat"));
    s.PageCount = 4;
    EXPECT_EQ(search.pagesContaining(s, QStringLiteral("cat")).pages, std::vector<int>({1, 3, 4}));
    // Pages past PageCount hold old texts and are never read; none at all finds nothing.
    s.PageCount = 0;
    ++s.PagesGeneration;
    EXPECT_TRUE(search.pagesContaining(s, QStringLiteral("cat")).pages.empty());
}

TEST(PageSearch, StopsWhenThePagesChangeWhileEventsRun) {
    ReaderState s = stateOf({QStringLiteral("cat"), QStringLiteral("cat"), QStringLiteral("cat")});
    PageSearch search;
    int hits = 0;
    const PageHits found = search.pagesContaining(s, QStringLiteral("cat"), [&] {
        if (++hits == 2) { // a new pagination comes in after the second page found
            s.Pages = {QStringLiteral("dog")};
            s.PageCount = 1;
            ++s.PagesGeneration;
        }
    });
    EXPECT_TRUE(found.interrupted);
    EXPECT_EQ(hits, 2);
    EXPECT_EQ(search.pagesContaining(s, QStringLiteral("cat")).pages, std::vector<int>());
}

// A big book's pages are made ready in slices with events between them: none of them
// longer than a slice and one more page, every page still searched; a new pagination that
// comes in meanwhile stops the search, and the next one searches the new pages.
TEST(PageSearch, PreparesABigBookInSlicesWithEventsBetween) {
    QStringList pages;
    const QString filler = QString(3000, QLatin1Char('x')) + QStringLiteral(" word ");
    for (int n = 1; n <= 400; ++n)
        pages << QStringLiteral("\r\nPage %1 ").arg(n) + filler +
                     (n % 50 == 0 ? QStringLiteral("Needle") : QString());
    ReaderState s = stateOf(pages);
    qsizetype total = 0;
    for (const QString& p : pages)
        total += p.size();
    ASSERT_GT(total, 10 * PageSearch::SliceChars);

    PageSearch search;
    int events = 0;
    const PageHits found = search.pagesContaining(s, QStringLiteral("needle"), [&] { ++events; });
    EXPECT_FALSE(found.interrupted);
    EXPECT_EQ(found.pages, std::vector<int>({50, 100, 150, 200, 250, 300, 350, 400}));
    // Events ran between the slices, then after each of the eight pages found.
    EXPECT_GE(events, static_cast<int>(total / (PageSearch::SliceChars + 3100)) + 8);
    // Made ready once: the next word takes no slices, only its hits.
    events = 0;
    EXPECT_EQ(search.pagesContaining(s, QStringLiteral("page 399 "), [&] { ++events; }).pages,
              std::vector<int>({399}));
    EXPECT_EQ(events, 1);

    // A new pagination while the pages are made ready.
    PageSearch fresh;
    events = 0;
    const PageHits stopped = fresh.pagesContaining(s, QStringLiteral("needle"), [&] {
        if (++events == 2) {
            s.Pages = {QStringLiteral("a needle"), QStringLiteral("none")};
            s.PageCount = 2;
            ++s.PagesGeneration;
        }
    });
    EXPECT_TRUE(stopped.interrupted);
    EXPECT_EQ(events, 2);
    EXPECT_EQ(fresh.pagesContaining(s, QStringLiteral("needle")).pages, std::vector<int>({1}));
}

TEST(PageSearch, ABookOfMoreThan32767PagesIndexesWhole) {
    QStringList pages;
    for (int n = 1; n <= 40000; ++n)
        pages << QStringLiteral("\r\np\r\n\r\n %1").arg(n);
    pages[32767] = QStringLiteral("\r\nzebra\r\n\r\n 32768");
    pages[32768] = QStringLiteral("\r\nzebra\r\n\r\n 32769");
    pages[39999] = QStringLiteral("\r\nzebra\r\n\r\n 40000");
    ReaderState s = stateOf(pages);
    PageSearch search;
    const std::vector<int> hits = search.pagesContaining(s, QStringLiteral("Zebra")).pages;
    EXPECT_EQ(entryText(QStringLiteral("Zebra"), hits),
              QStringLiteral("Zebra - 32768-32769, 40000"));
}

// On a real book cut as the reader cuts it, every word of a table gives the same pages as
// the plain procedure.
TEST(PageSearch, SamePagesAsThePlainProcedureOnARealBook) {
    const QString book = QStringLiteral(FOLVANE_SHARED_DIR "/books/war-and-peace.txt");
    if (!QFile::exists(book)) GTEST_SKIP() << "the shared books are not beside the project";
    RichTextControl rtf;
    ASSERT_TRUE(rtf.loadFile(book, BookLoadType::PlainText));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(11);
    PageBox box;
    box.setFont(font);
    box.resize(560, 800);
    const TextMeasurer measurer(box.measureConfig());
    Paginator paginator(measurer, linesPerPage(800, measurer.lineSpacing()),
                        pageNumberIndent(font, 560));
    paginator.start(rtf.text());
    ReaderState s;
    QString page;
    while (paginator.nextPage(page))
        s.Pages.push_back(page);
    s.PageCount = static_cast<int>(s.Pages.size());
    ASSERT_GT(s.PageCount, 1000);
    PageSearch search;
    const char* words[] = {"Natasha", "pierre",  "the", "Borodino", "napoleon",      "1812",
                           "12",      "ing the", "zzz", "\xc3\xa9", "Anna Pavlovna", "."};
    for (const char* w : words) {
        const QString word = QString::fromUtf8(w);
        EXPECT_EQ(search.pagesContaining(s, word).pages,
                  literalPagesContaining(s.Pages, s.PageCount, word))
            << w;
    }
}
