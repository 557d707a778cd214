// A highlight is kept by its place in the text the pages are cut from, so it covers the same
// characters on every cut: another page size, another font, the book's own look.
#include "highlights/BookHighlights.h"
#include "support/PagesTestSupport.h"
#include "support/TestFiles.h"

#include "core/ReaderState.h"
#include "formats/BookLook.h"
#include "pages/PageFrame.h"
#include "pages/Paginator.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QString bookText() {
    QString text;
    for (int i = 1; i <= 300; ++i)
        text += QStringLiteral("Line %1 of the book, with a few more words to wrap.\n").arg(i);
    return paginationSource(text);
}

// The reader's state for pages cut from text: where each begins is where the one before ends.
ReaderState stateOf(const QStringList& pages, std::vector<qsizetype> starts = {}) {
    ReaderState s;
    qint64 at = 0;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        s.Pages.push_back(pages[i]);
        s.PageStarts.push_back(starts.empty() ? at : starts[static_cast<size_t>(i)]);
        at += pageTextOf(pages[i]).size();
    }
    s.PageCount = static_cast<int>(pages.size());
    s.BookIsOpen = true;
    s.CurrentPage = 1;
    return s;
}
} // namespace

TEST(HighlightPages, OverAPageBoundaryOnEveryCut) {
    const QString text = bookText();
    PageBox box;
    box.setFont(dejaVuSans(10));
    box.resize(300, 260);
    const ReaderState first = stateOf(cutPages(box, text));
    ASSERT_GT(first.PageCount, 10);
    // From the middle of page 4 to the middle of page 5 of the first cut.
    const qint64 from = first.PageStarts[4] - 30, to = first.PageStarts[4] + 40;
    const Highlight h = highlightOf(text, from, to, HighlightColour::Green);
    const QString passage = text.mid(from, to - from);

    BookLook look;
    look.characters.push_back({0, 400, 1});
    look.paragraphs.push_back({text.indexOf(QLatin1String("Line 40 ")), 20, ParagraphStyle::Heading1});
    struct Cut {
        const char* name;
        QString font;
        double size;
        int width, height;
        bool look;
    };
    const Cut cuts[] = {
        {"the first cut", QStringLiteral("DejaVu Sans"), 10, 300, 260, false},
        {"a wider, taller box", QStringLiteral("DejaVu Sans"), 10, 520, 400, false},
        {"another font", QStringLiteral("Nimbus Roman"), 13, 300, 260, false},
        {"the book's own look", QStringLiteral("DejaVu Sans"), 10, 300, 260, true},
    };
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.name);
        PageBox cutBox;
        QFont font(c.font);
        font.setPointSizeF(c.size);
        cutBox.setFont(font);
        cutBox.resize(c.width, c.height);
        std::vector<qsizetype> starts;
        const QStringList pages = c.look ? cutPages(cutBox, text, look, &starts) : cutPages(cutBox, text);
        const ReaderState s = stateOf(pages, starts);
        // Its stretches, page after page, are its passage, and each maps back into the book.
        QString shown;
        int pagesTouched = 0, lastPage = 0;
        for (int p = 1; p <= s.PageCount; ++p) {
            const std::vector<PageStretch> stretches = stretchesOnPage(s, p, {h});
            if (stretches.empty()) continue;
            ASSERT_EQ(stretches.size(), 1u);
            if (lastPage) {
                EXPECT_EQ(p, lastPage + 1);
            }
            lastPage = p;
            ++pagesTouched;
            const PageStretch& st = stretches[0];
            shown += s.Pages[static_cast<size_t>(p) - 1].mid(st.from, st.to - st.from);
            const auto [a, z] = bookStretchOf(s, p, st.from, st.to);
            EXPECT_EQ(text.mid(a, z - a), s.Pages[static_cast<size_t>(p) - 1].mid(st.from, st.to - st.from));
        }
        EXPECT_EQ(shown, passage);
        EXPECT_EQ(pageOfHighlight(s, h), lastPage - pagesTouched + 1);
        if (c.name == std::string("the first cut")) {
            EXPECT_EQ(pagesTouched, 2);
        }
    }
    // A lost highlight is on no page; the page number line is no part of a stretch.
    Highlight lost = h;
    lost.lost = true;
    EXPECT_TRUE(stretchesOnPage(first, 5, {lost}).empty());
    const QString& page5 = first.Pages[4];
    const auto [a, z] = bookStretchOf(first, 5, 0, static_cast<int>(page5.size()));
    EXPECT_EQ(a, first.PageStarts[4]);
    EXPECT_EQ(z, first.PageStarts[5]);
    EXPECT_EQ(bookStretchOf(first, 99999, 0, 5), (std::pair<qint64, qint64>{0, 0}));
}

// Export: the title and author, then each highlight as a quote with its page, colour and
// note, exactly as the expected file.
TEST(HighlightPages, ExportedMarkdownIsTheExpectedFile) {
    const QString text = QStringLiteral("Call me Ishmael. Some years ago\nnever mind how long "
                                        "precisely\n\nhaving little money in my purse.\n");
    std::vector<Highlight> hs{
        highlightOf(text, 0, 16, HighlightColour::Yellow),
        highlightOf(text, 17, text.indexOf(QLatin1String("having")) + 6, HighlightColour::Blue,
                    QStringLiteral("A long sentence\nof two lines.")),
        highlightOf(text, text.indexOf(QLatin1String("money")), text.indexOf(QLatin1String("money")) + 5,
                    HighlightColour::Pink, QStringLiteral("Gone now")),
    };
    hs[2].lost = true;
    const QString md = highlightsMarkdown(QStringLiteral("Moby-Dick"), QStringLiteral("Herman Melville"),
                                          hs, {1, 2, 0}, text);
    EXPECT_EQ(md.toUtf8(), readBytes(QStringLiteral(FOLVANE_TEST_DATA "/highlights/moby-dick.md")));
}
