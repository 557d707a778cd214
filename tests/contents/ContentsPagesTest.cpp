// The page that holds a character of the text: worked out from the page strings the cutter
// makes, checked against those strings character by character.
#include "contents/ContentsPages.h"
#include "contents/Headings.h"
#include "pages/PageFrame.h"
#include "pages/Paginator.h"
#include "platform/PageBox.h"

#include <QFont>
#include <gtest/gtest.h>

namespace {
std::vector<QString> cutFor(const QString& text, int width, int height) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    PageBox box;
    box.setFont(font);
    box.resize(width, height);
    const QStringList pages = cutPages(box, text);
    return {pages.cbegin(), pages.cend()};
}

QString bodyOf(const QString& page) {
    return page.mid(2, page.lastIndexOf(QStringLiteral("\r\n\r\n")) - 2);
}
} // namespace

TEST(ContentsPages, EveryCharacterIsOnThePageThatHoldsIt) {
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
            const std::vector<QString> pages = cutFor(text, 260, 180);
            ASSERT_GT(pages.size(), 3U);
            const std::vector<qint64> starts = pageStarts(pages, static_cast<int>(pages.size()));
            ASSERT_EQ(starts.size(), pages.size());
            for (qint64 at = 0; at < source.size(); at += 7) {
                const int page = pageHolding(starts, at);
                ASSERT_GE(page, 1);
                const QString body = bodyOf(pages[static_cast<size_t>(page) - 1]);
                const qint64 within = at - starts[static_cast<size_t>(page) - 1];
                ASSERT_LT(within, body.size()) << "offset " << at << ", page " << page;
                ASSERT_EQ(body.at(within), source.at(at)) << "offset " << at << ", page " << page;
            }
        }
    }
}

TEST(ContentsPages, PageStartsAndEdges) {
    const std::vector<QString> pages = {QStringLiteral("\r\nabc\r\n\r\n  1"),
                                        QStringLiteral("\r\nde\r\n\r\n\r\n  2"),
                                        QStringLiteral("\r\nfg\r\n\r\n\r\n\r\n  3")};
    EXPECT_EQ(pageStarts(pages, 3), std::vector<qint64>({0, 3, 7}));
    EXPECT_EQ(pageStarts(pages, 2), std::vector<qint64>({0, 3})); // the pages counted so far
    const std::vector<qint64> starts = pageStarts(pages, 3);
    const std::pair<qint64, int> cases[] = {{0, 1}, {2, 1}, {3, 2}, {6, 2}, {7, 3}, {100, 3}};
    for (const auto& [offset, page] : cases)
        EXPECT_EQ(pageHolding(starts, offset), page) << offset;
    EXPECT_EQ(pageHolding({}, 0), 0);
    EXPECT_EQ(pageStarts(pages, -1), std::vector<qint64>());
}
