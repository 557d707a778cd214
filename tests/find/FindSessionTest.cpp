// A search over a page store that grows, is cut anew and changes books under it: it reads
// only the pages handed over, finds what is cut so far, completes as the rest arrives, and
// keeps its hits (places in the book's text) through a new pagination, which only maps them
// to new pages.
#include "FindPages.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {
// The page texts of a book of numbered lines with "Natasha" on some, cut every `perPage`
// lines; the last page gets `fill` line breaks of its own, as the paginator's last page does.
QStringList cutInto(int lines, int perPage, int fill = 0) {
    QStringList pages;
    QString page;
    for (int i = 1; i <= lines; ++i) {
        page += QStringLiteral("Line %1%2\r\n")
                    .arg(i)
                    .arg(i % 7 == 0 ? QStringLiteral(" Natasha") : QString());
        if (i % perPage == 0 || i == lines) {
            pages << page;
            page.clear();
        }
    }
    for (int i = 0; i < fill; ++i)
        pages.last() += QStringLiteral("\r\n");
    return pages;
}

// The hits' places in the book and their pages.
std::vector<std::pair<int, int>> hitsAndPages(const FindSession& session) {
    std::vector<std::pair<int, int>> out;
    for (int row = 0; row < session.hitCount(); ++row)
        out.emplace_back(session.search().hits()[static_cast<size_t>(row)].start,
                         session.pageOfHit(row));
    return out;
}

// The page that holds a place of the book, counted from the page texts.
int pageHolding(const QStringList& pages, int offset) {
    int start = 0;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        start += static_cast<int>(pages[i].size());
        if (offset < start) return static_cast<int>(i) + 1;
    }
    return 0;
}
} // namespace

TEST(FindSession, FindsWhatIsCutSoFarAndCompletesAsTheRestArrives) {
    const QStringList pages = cutInto(140, 10);
    ReaderState state;
    setPages(state, pages);
    const int all = static_cast<int>(findAll(pages, QStringLiteral("natasha")).size());
    ASSERT_EQ(all, 20);

    // The cut has handed over 3 pages; the store already holds more, not handed over.
    state.PageCount = 3;
    FindSession session(state);
    session.setQuery(QStringLiteral("natasha"), {});
    session.runToEnd();
    EXPECT_EQ(session.hitCount(), 4); // lines 7, 14, 21, 28
    EXPECT_EQ(session.model().rowCount(), 4);
    for (const auto& [start, page] : hitsAndPages(session))
        EXPECT_EQ(page, pageHolding(pages, start));

    // The rest comes page by page; each step takes what is there.
    while (state.PageCount < pages.size()) {
        ++state.PageCount;
        session.runToEnd();
    }
    EXPECT_EQ(session.hitCount(), all);
    EXPECT_EQ(session.model().rowCount(), all);
    for (const auto& [start, page] : hitsAndPages(session))
        EXPECT_EQ(page, pageHolding(pages, start));
}

TEST(FindSession, ANewPaginationKeepsTheHitsAndMapsThemToTheNewPages) {
    const QStringList before = cutInto(140, 10, 3);
    ReaderState state;
    setPages(state, before);
    FindSession session(state);
    session.setQuery(QStringLiteral("natasha line"), {}); // the phrase runs over line ends
    session.runToEnd();
    const auto hits = hitsAndPages(session);
    ASSERT_EQ(hits.size(), 19u); // the last Natasha (line 140) has no line after it

    // Cut anew at another size, with a longer fill on the last page: the last page's text
    // differs from the text kept, and the hits there are found again.
    const QStringList after = cutInto(140, 6, 5);
    setPages(state, after);
    state.PageCount = 4;
    session.step();
    int known = 0;
    for (int row = 0; row < session.hitCount(); ++row)
        known += session.pageOfHit(row) > 0 ? 1 : 0;
    EXPECT_EQ(known, 3); // lines 7, 14 and 21; the pages of the rest are not cut yet
    state.PageCount = static_cast<int>(after.size());
    session.runToEnd();
    ASSERT_EQ(session.hitCount(), 19);
    int moved = 0;
    for (const auto& [start, page] : hitsAndPages(session)) {
        EXPECT_EQ(page, pageHolding(after, start));
        moved += page != pageHolding(before, start) ? 1 : 0;
    }
    EXPECT_GT(moved, 10);
    for (int row = 0; row < session.hitCount(); ++row)
        EXPECT_EQ(session.search().hits()[static_cast<size_t>(row)].start,
                  hits[static_cast<size_t>(row)].first);
    EXPECT_EQ(session.model().rowCount(), session.hitCount());

    // Another book in the same store: the text is cut back where it differs.
    QStringList other = after;
    other[2].replace(QStringLiteral("Natasha"), QStringLiteral("Sonya  "));
    setPages(state, other);
    session.runToEnd();
    EXPECT_EQ(session.hitCount(), 18);
    EXPECT_EQ(session.model().rowCount(), 18);
    EXPECT_EQ(findAll(other, QStringLiteral("natasha line")).size(), 18u);
    for (const auto& [start, page] : hitsAndPages(session))
        EXPECT_EQ(other.join(QString()).mid(start, 7), QStringLiteral("Natasha"));
}

TEST(FindSession, StatusInPlainWords) {
    EXPECT_EQ(findStatusText(false, 0, -1, true), QString());
    EXPECT_EQ(findStatusText(true, 0, -1, true), QStringLiteral("No hits"));
    EXPECT_EQ(findStatusText(true, 0, -1, false), QStringLiteral("Searching…"));
    EXPECT_EQ(findStatusText(true, 1, -1, true), QStringLiteral("1 hit"));
    EXPECT_EQ(findStatusText(true, 120, -1, true), QStringLiteral("120 hits"));
    EXPECT_EQ(findStatusText(true, 120, -1, false), QStringLiteral("120 hits so far"));
    EXPECT_EQ(findStatusText(true, 120, 2, true), QStringLiteral("3 of 120"));
    EXPECT_EQ(findStatusText(true, 120, 2, false), QStringLiteral("3 of 120 so far"));
}
