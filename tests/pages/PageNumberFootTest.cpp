// The number line of every page stands at the foot of its box, at the same height on every
// page and on both pages of a spread, whatever the lines above it hold; the page strings and
// the lines above are those of the cut.
#include "support/PagesTestSupport.h"
#include "core/ReaderState.h"
#include "pages/PageFrame.h"
#include "pages/SpreadView.h"
#include "platform/PageBox.h"

#include <QFontDatabase>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <gtest/gtest.h>
#include <iostream>
#include <set>

namespace {

// Lines of every length and height: Latin, Japanese (taller fallback lines) and Arabic
// paragraphs, short hand-broken lines and blank lines, so that pages hold different numbers
// of lines and end at different heights.
QString mixedBook() {
    const QString latin = QStringLiteral("Well, Prince, so Genoa and Lucca are now just family "
                                         "estates of the Buonapartes. ");
    const QString japanese = QStringLiteral("\u543e\u8f29\u306f\u732b\u3067\u3042\u308b\u3002"
                                            "\u540d\u524d\u306f\u307e\u3060\u7121\u3044\u3002");
    const QString arabic = QStringLiteral("\u0646\u0635 \u062d\u0643\u064a\u0645 \u0644\u0647 "
                                          "\u0633\u0631 \u0642\u0627\u0637\u0639 \u0648\u0630"
                                          "\u0648 \u0634\u0623\u0646 \u0639\u0638\u064a\u0645. ");
    QString text;
    for (int p = 0; p < 120; ++p) {
        switch (p % 5) {
        case 0:
            text += latin.repeated(1 + p % 3);
            break;
        case 1:
            text += japanese.repeated(2 + p % 4);
            break;
        case 2:
            text += arabic.repeated(1 + p % 2);
            break;
        case 3:
            text += latin.left(30) + japanese.left(5 + p % 7);
            break;
        default:
            text += QStringLiteral("\u2014 ") + QString::number(p);
            break;
        }
        text += QStringLiteral("\r\n");
        if (p % 3 == 0) text += QStringLiteral("\r\n");
    }
    return text;
}

// Where the number line (the last paragraph) is drawn, in the box's text area.
QRectF numberRect(ShownPage& box) {
    (void)box.grab(); // paints the box, as the screen would
    const QTextBlock last = box.document()->lastBlock();
    const QRectF block = box.blockRect(last);
    const QTextLayout* layout = last.layout();
    QRectF r;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        r |= QRectF(block.left() + line.x(), block.top() + line.y(), line.naturalTextWidth(),
                    line.height());
    }
    return r;
}

// Where the lines of every paragraph but the last stand, in the box's text area.
std::vector<QRectF> bodyLines(ShownPage& box) {
    std::vector<QRectF> lines;
    for (QTextBlock b = box.document()->firstBlock(); b != box.document()->lastBlock();
         b = b.next()) {
        const QRectF block = box.blockRect(b);
        for (int i = 0; i < b.layout()->lineCount(); ++i) {
            const QTextLine line = b.layout()->lineAt(i);
            lines.emplace_back(block.left() + line.x(), block.top() + line.y(), line.width(),
                               line.height());
        }
    }
    return lines;
}

TEST(PageNumberFoot, NumbersStandLevelAtTheFootInEveryFont) {
    const QStringList families = QFontDatabase::families();
    const QString text = mixedBook();
    int fonts = 0;
    for (const char* name : {"DejaVu Sans", "DejaVu Serif", "Nimbus Roman [urw]"}) {
        const QString family = QString::fromLatin1(name);
        if (!families.contains(family)) {
            // Nimbus Roman comes with the URW fonts, which not every machine has.
            std::cout << "[ SKIPPED  ] " << name << ": the font is not installed\n";
            continue;
        }
        ++fonts;
        for (const double points : {10.0, 14.0}) {
            SCOPED_TRACE(testing::Message() << name << " " << points << " pt");
            QFont font(family);
            font.setPointSizeF(points);
            ShownPage plain; // a box without the foot cuts the same pages
            plain.setFont(font);
            plain.resize(380, 520);
            ShownPage box;
            box.setFont(font);
            box.resize(380, 520);
            box.setFootPinned(true);
            box.show();
            const QStringList pages = cutPages(box, text);
            ASSERT_EQ(pages, cutPages(plain, text));
            ASSERT_GT(pages.size(), 4);
            std::set<qreal> unpinnedBottoms;
            for (int n = 1; n <= pages.size(); ++n) {
                SCOPED_TRACE(testing::Message() << "page " << n);
                plain.setText(pages[n - 1]);
                box.setText(pages[n - 1]);
                ASSERT_EQ(box.text(), pages[n - 1]);
                ASSERT_EQ(box.document()->lastBlock().text().trimmed(), QString::number(n));
                const QRectF number = numberRect(box);
                // Its bottom on the bottom of the text area, inside the box, below the text.
                EXPECT_DOUBLE_EQ(number.bottom(), box.textAreaHeight());
                EXPECT_GE(number.top(), 0);
                EXPECT_LE(number.right(), box.viewport()->width());
                const std::vector<QRectF> body = bodyLines(box);
                ASSERT_FALSE(body.empty());
                EXPECT_LE(body.back().bottom(), number.top());
                // The lines above are where the box without the foot draws them.
                unpinnedBottoms.insert(numberRect(plain).bottom());
                EXPECT_TRUE(body == bodyLines(plain));
            }
            // The fixture is one where numbers laid out after the text stand unlevel.
            EXPECT_GT(unpinnedBottoms.size(), 1u);
        }
    }
    EXPECT_GE(fonts, 2);
}

// Both pages of a spread, shown by the spread view, have their numbers level.
TEST(PageNumberFoot, FacingPagesOfASpreadStandLevel) {
    QWidget window;
    window.resize(900, 700);
    ReaderState state;
    SpreadView view(&window, state);
    for (int i = 0; i < 3; ++i) {
        view.page(i)->setFont(dejaVuSans(13));
        view.page(i)->setGeometry(10 + 440 * (i % 2), 10, 420, 560);
    }
    window.show();
    const QStringList pages = cutPages(*view.page(2), mixedBook());
    ASSERT_GT(pages.size(), 5);
    state.Pages.assign(pages.begin(), pages.end());
    state.PageCount = static_cast<int>(pages.size());
    int unlevelWithoutFoot = 0;
    for (int left = 1; left + 1 <= state.PageCount; left += 2) {
        SCOPED_TRACE(testing::Message() << "spread " << left);
        view.DisplayPages(left);
        int bottoms[2];
        for (int i = 0; i < 2; ++i) {
            PageBox* box = view.page(i);
            (void)box->grab();
            QTextCursor end(box->document());
            end.movePosition(QTextCursor::End);
            bottoms[i] = box->cursorRect(end).bottom();
            EXPECT_LE(bottoms[i], box->textAreaHeight());
            EXPECT_GE(bottoms[i], box->textAreaHeight() - 2);
        }
        EXPECT_EQ(bottoms[0], bottoms[1]);
        ShownPage plain[2];
        for (int i = 0; i < 2; ++i) {
            plain[i].setFont(dejaVuSans(13));
            plain[i].resize(420, 560);
            plain[i].setText(pages[left - 1 + i]);
        }
        if (numberRect(plain[0]).bottom() != numberRect(plain[1]).bottom()) ++unlevelWithoutFoot;
    }
    EXPECT_GT(unlevelWithoutFoot, 0);
}

} // namespace
