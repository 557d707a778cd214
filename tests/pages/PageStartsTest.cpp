// Where each page's text begins, as the cutter tells it (what ReaderState::PageStarts keeps),
// and the page that holds a character of the text: checked against the page strings
// character by character.
#include "pages/Bookmark.h"
#include "pages/PageFrame.h"
#include "pages/Paginator.h"
#include "platform/PageBox.h"

#include <QFont>
#include <gtest/gtest.h>

namespace {
struct Cut {
    std::vector<QString> pages;
    std::vector<qint64> starts;
};

Cut cutFor(const QString& text, int width, int height) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    PageBox box;
    box.setFont(font);
    box.resize(width, height);
    const PageFrame frame = pageFrameOf(box);
    const TextMeasurer measurer(frame.layout);
    Paginator paginator = paginatorFor(measurer, frame);
    paginator.start(text);
    Cut cut;
    QString page;
    while (paginator.nextPage(page)) {
        cut.pages.push_back(page);
        cut.starts.push_back(paginator.lastPageStart());
    }
    return cut;
}

QString bodyOf(const QString& page) {
    return page.mid(2, page.lastIndexOf(QStringLiteral("\r\n\r\n")) - 2);
}
} // namespace

TEST(PageStarts, EveryCharacterIsOnThePageThatHoldsIt) {
    // Short (line feeds collapsed) and long (fed in chunks) texts, LF and CR LF, a page that
    // ends with a line break of its own.
    for (const int lines : {60, 900}) {
        for (const char* const lineEnd : {"\n\n", "\r\n"}) {
            QString text;
            for (int i = 0; i < lines; ++i)
                text +=
                    QStringLiteral("Line %1 with a few words that wrap in a narrow box.").arg(i) +
                    QLatin1String(lineEnd);
            const QString source = paginationSource(text);
            const Cut cut = cutFor(text, 260, 180);
            ASSERT_GT(cut.pages.size(), 3U);
            ASSERT_EQ(cut.starts.size(), cut.pages.size());
            const int count = static_cast<int>(cut.pages.size());
            for (qint64 at = 0; at < source.size(); at += 7) {
                const int page = PageHolding(cut.starts, count, at);
                ASSERT_GE(page, 1);
                const QString body = bodyOf(cut.pages[static_cast<size_t>(page) - 1]);
                const qint64 within = at - cut.starts[static_cast<size_t>(page) - 1];
                ASSERT_LT(within, body.size()) << "offset " << at << ", page " << page;
                ASSERT_EQ(body.at(within), source.at(at)) << "offset " << at << ", page " << page;
            }
        }
    }
}

TEST(PageStarts, PageAndSpreadHoldingAtTheEdges) {
    const std::vector<qint64> starts = {0, 3, 7};
    const std::pair<qint64, int> cases[] = {{0, 1}, {2, 1}, {3, 2}, {6, 2}, {7, 3}, {100, 3}};
    for (const auto& [offset, page] : cases) {
        EXPECT_EQ(PageHolding(starts, 3, offset), page) << offset;
        EXPECT_EQ(SpreadHolding(starts, 3, offset), page % 2 ? page : page - 1) << offset;
    }
    // Only the pages counted so far count.
    EXPECT_EQ(PageHolding(starts, 2, 100), 2);
    EXPECT_EQ(PageHolding({}, 0, 0), 0);
    EXPECT_EQ(PageHolding(starts, 0, 5), 0);
    EXPECT_EQ(SpreadHolding({}, 0, 5), 1);
}
