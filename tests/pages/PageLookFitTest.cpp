// A book shown with its own look (headings, monospace, emphasis, centred, right-aligned and
// indented paragraphs) is cut into pages that show whole in their page box, in every font on
// the machine and in several scripts: the measurer lays every paragraph of a page out as the
// page box sets it, line for line and pixel for pixel, and no character is left out. Without
// a look the pages are those of the bare text.
#include "pages/PageFrame.h"
#include "pages/PageLook.h"
#include "pages/Paginator.h"
#include "platform/PageBox.h"
#include "support/PagesTestSupport.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

// A text with its look, built a paragraph at a time.
struct LookedBook {
    QString text;
    BookLook look;

    void paragraph(const QString& s, ParagraphStyle style = ParagraphStyle::Body) {
        if (style != ParagraphStyle::Body)
            look.paragraphs.push_back({text.size(), s.size(), style});
        text += s + QStringLiteral("\r\n");
    }
    // A paragraph whose middle third is in the character style.
    void styled(const QString& s, std::uint8_t bits, ParagraphStyle style = ParagraphStyle::Body) {
        const qsizetype third = s.size() / 3;
        look.characters.push_back({text.size() + third, third, bits});
        paragraph(s, style);
    }
};

LookedBook lookedBookOf(const QString& sentence) {
    LookedBook book;
    for (int chapter = 1; chapter <= 4; ++chapter) {
        book.paragraph(QStringLiteral("Chapter ") + QString::number(chapter) + QLatin1Char(' ') +
                           sentence.left(12),
                       ParagraphStyle::Heading1);
        book.paragraph(sentence.left(30), ParagraphStyle::Heading2);
        book.styled(sentence.repeated(3), CharacterStyle::Italic);
        book.styled(sentence.repeated(2), CharacterStyle::Bold | CharacterStyle::Italic);
        book.paragraph(QString());
        book.paragraph(QStringLiteral("* * *"), ParagraphStyle::Centred);
        for (int line = 0; line < 4; ++line)
            book.styled(sentence.left(18 + 6 * line), line == 2 ? CharacterStyle::Italic : 0,
                        ParagraphStyle::Indented);
        book.paragraph(QStringLiteral("int main() { return ") + QString::number(chapter) +
                           QStringLiteral("; }  ") + sentence.left(25),
                       ParagraphStyle::Preformatted);
        book.styled(sentence.repeated(2), CharacterStyle::Monospace);
        book.paragraph(sentence.left(24), ParagraphStyle::Heading3);
        book.styled(sentence + QStringLiteral("12"), CharacterStyle::Superscript);
        book.styled(sentence + QStringLiteral("H2O"), CharacterStyle::Subscript);
        book.styled(sentence.repeated(2), CharacterStyle::SmallCaps);
        book.paragraph(sentence.left(20), ParagraphStyle::RightAligned);
        book.styled(sentence.repeated(4), CharacterStyle::Bold, ParagraphStyle::Indented);
    }
    return book;
}

const QString Sentences[] = {
    QStringLiteral("The quick brown fox jumps over the lazy dog; Nat\u00e1sha said \u201cno\u201d "
                   "\u2014 twice\u2026 "),
    QStringLiteral("\u0421\u044a\u0435\u0448\u044c \u0436\u0435 \u0435\u0449\u0451 \u044d\u0442"
                   "\u0438\u0445 \u043c\u044f\u0433\u043a\u0438\u0445 \u0431\u0443\u043b\u043e"
                   "\u043a. "),
    QStringLiteral("\u543e\u8f29\u306f\u732b\u3067\u3042\u308b\u3002\u540d\u524d\u306f\u307e\u3060"
                   "\u7121\u3044\u3002\u3069\u3053\u3067\u751f\u308c\u305f\u304b\u3068\u3093"),
    QStringLiteral("\u0646\u0635 \u062d\u0643\u064a\u0645 \u0644\u0647 \u0633\u0631 \u0642\u0627"
                   "\u0637\u0639 \u0648\u0630\u0648 \u0634\u0623\u0646 \u0639\u0638\u064a\u0645. "),
};

QString bodyOf(const QString& page) {
    return pageTextOf(page).toString();
}

// Every page of every book cut with its look for a box in the font shows whole in that box,
// and the box lays each of its blocks out exactly as the measurer lays out that paragraph
// with that look: the same lines, at the same heights. False when the box cannot hold a page
// in that font.
bool checkEveryLookedPage(const QFont& font, QSize size) {
    ShownPage box;
    box.setFont(font);
    box.resize(size);
    box.show();
    const PageFrame frame = pageFrameOf(box);
    if (!holdsOnePage(frame)) return false;
    const TextMeasurer measurer(frame.layout);
    for (const QString& sentence : Sentences) {
        SCOPED_TRACE(testing::Message()
                     << font.family().toStdString() << " " << font.pointSizeF() << " pt, box "
                     << size.width() << "x" << size.height() << ", " << visible(sentence, 20));
        const LookedBook book = lookedBookOf(sentence);
        std::vector<qsizetype> starts;
        const QStringList pages = cutPages(box, book.text, book.look, &starts);
        const PageLook look(paginationSource(book.text),
                            lookOfPaginationSource(book.text, book.look), frame.layout.font);
        QString read;
        for (int n = 1; n <= pages.size(); ++n) {
            const QString& page = pages[n - 1];
            const std::vector<BlockLook> looks = look.pageLooks(page, starts[n - 1]);
            box.setText(page, looks);
            EXPECT_EQ(box.document()->lastBlock().text().trimmed(), QString::number(n));
            EXPECT_LE(box.linesBottom(), box.textAreaHeight())
                << "page " << n << " of " << pages.size() << " runs below its box";
            // Block by block, the box's lines are the measurer's, each drawn where the
            // measurer stacks it: a heading lower by its room above, but on top of the page.
            auto next = looks.begin();
            int pos = 0;
            const int firstTop = box.blockRect(box.document()->firstBlock()).top();
            int top = 0; // where the measurer puts the next line, from the first line's top
            for (QTextBlock b = box.document()->firstBlock(); b.isValid(); b = b.next()) {
                const int end = TextMeasurer::findBreak(page, pos, static_cast<int>(page.size()));
                std::vector<DisplayLine> expected;
                const auto push = [&](const DisplayLine& l) { expected.push_back(l); };
                if (next != looks.end() && next->position == pos)
                    measurer.forEachLine(page, pos, end, (next++)->look, push);
                else
                    measurer.forEachLine(page, pos, end, push);
                const QTextLayout* lines = b.layout();
                std::string formatsSeen;
                if (next != looks.begin() && (next - 1)->position == pos)
                    for (const auto& r : (next - 1)->look.formats)
                        formatsSeen += " [" + std::to_string(r.start) + "+" +
                                       std::to_string(r.length) + " it" +
                                       std::to_string(r.format.fontItalic()) + " w" +
                                       std::to_string(r.format.fontWeight()) + " caps" +
                                       std::to_string(r.format.fontCapitalization()) + " va" +
                                       std::to_string(r.format.verticalAlignment()) + " fam" +
                                       r.format.fontFamilies()
                                           .toStringList()
                                           .join(QStringLiteral(","))
                                           .toStdString() +
                                       "]";
                EXPECT_EQ(lines->lineCount(), static_cast<int>(expected.size()))
                    << "page " << n << ", block " << b.blockNumber();
                for (int i = 0; i < lines->lineCount() && i < int(expected.size()); ++i) {
                    EXPECT_EQ(pos + lines->lineAt(i).textStart(), expected[size_t(i)].start)
                        << "page " << n << ", block " << b.blockNumber() << " "
                        << visible(b.text(), 60) << " width " << lines->lineAt(i).width() << " x "
                        << lines->lineAt(i).x() << " measured at " << frame.layout.lineWidth
                        << formatsSeen;
                    EXPECT_EQ(std::ceil(lines->lineAt(i).height()), expected[size_t(i)].height)
                        << "page " << n << ", block " << b.blockNumber() << " line " << i << " "
                        << visible(b.text(), 60) << formatsSeen;
                    top += expected[size_t(i)].above;
                    EXPECT_EQ(qRound(box.blockRect(b).top() + lines->lineAt(i).y()) - firstTop, top)
                        << "page " << n << ", block " << b.blockNumber() << " line " << i << " "
                        << visible(b.text(), 60);
                    top += expected[size_t(i)].gap;
                }
                if (end >= page.size()) break;
                pos = end + TextMeasurer::breakLength(page, end, static_cast<int>(page.size()));
            }
            EXPECT_EQ(next, looks.end()) << "page " << n << ": a look was not used";
            if (testing::Test::HasFailure()) return true;
            read += bodyOf(page);
        }
        while (read.endsWith(QLatin1Char('\n')) || read.endsWith(QLatin1Char('\r')))
            read.chop(1);
        QString text = paginationSource(book.text);
        while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        EXPECT_EQ(read.toStdU16String(), text.toStdU16String());
    }
    return true;
}

TEST(PageLookFit, EveryPageShowsWholeInEveryFontAndScript) {
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    for (const QString& family : families) {
        for (const double points : {8.0, 20.0}) {
            QFont font(family);
            font.setPointSizeF(points);
            for (const QSize size : {QSize(300, 420), QSize(520, 700)}) {
                checkEveryLookedPage(font, size);
                if (HasFailure()) return;
            }
        }
    }
}

// Headings are taller than body lines: with the look a page holds fewer lines, so the same
// text takes more pages. With an empty look the pages are the bare text's, bit for bit.
TEST(PageLookFit, HeadingsTakeRoomAndNoLookIsTheBareText) {
    ShownPage box;
    box.setFont(dejaVuSans(12));
    box.resize(400, 500);
    const LookedBook book = lookedBookOf(Sentences[0]);
    const QStringList bare = cutPages(box, book.text);
    EXPECT_EQ(cutPages(box, book.text, BookLook{}), bare);
    const QStringList looked = cutPages(box, book.text, book.look);
    EXPECT_NE(looked, bare);

    LookedBook headings;
    for (int i = 0; i < 60; ++i)
        headings.paragraph(QStringLiteral("Heading ") + QString::number(i),
                           ParagraphStyle::Heading1);
    const QStringList tall = cutPages(box, headings.text, headings.look);
    EXPECT_GT(tall.size(), cutPages(box, headings.text).size());
    const PageFrame frame = pageFrameOf(box);
    const TextMeasurer measurer(frame.layout);
    ASSERT_GT(tall.size(), 2);
    EXPECT_LT(measurer.lineCount(bodyOf(tall[0])), frame.linesPerPage);
}

// A heading has room above it by its level (a line, three quarters or half a line of the
// display font), drawn where the cut counts it so the page still shows whole; a heading that
// opens a page, below nothing but blank lines, has none.
TEST(PageLookFit, AHeadingHasRoomAboveItButAtTheTopOfAPage) {
    ShownPage box;
    box.setFont(dejaVuSans(12));
    box.resize(400, 500);
    box.show();
    const ParagraphStyle levels[] = {ParagraphStyle::Heading1, ParagraphStyle::Heading2,
                                     ParagraphStyle::Heading3};
    // Paragraphs apart by a blank line, as a converted book has them.
    LookedBook book;
    for (int i = 0; i < 40; ++i) {
        book.paragraph(QStringLiteral("Heading ") + QString::number(i), levels[i % 3]);
        book.paragraph(QString());
        book.paragraph(Sentences[0].repeated(1 + i % 5));
        book.paragraph(QString());
    }
    std::vector<qsizetype> starts;
    const QStringList pages = cutPages(box, book.text, book.look, &starts);
    const QFont font = pageFrameOf(box).layout.font;
    const PageLook look(paginationSource(book.text), lookOfPaginationSource(book.text, book.look),
                        font);
    const int line = QFontMetrics(font).lineSpacing();
    const int room[] = {line, qRound(line * 0.75), qRound(line * 0.5)};
    int onTop = 0;
    int belowBlankOnTop = 0;
    int below = 0;
    for (int n = 0; n < pages.size(); ++n) {
        box.setText(pages[n], look.pageLooks(pages[n], starts[static_cast<size_t>(n)]));
        box.displayLineCount(); // lays the blocks in their look out
        EXPECT_LE(box.linesBottom(), box.textAreaHeight()) << "page " << n + 1;
        bool blankAbove = true; // only blank lines above, below the page's empty head line
        for (QTextBlock b = box.document()->firstBlock().next(); b.isValid(); b = b.next()) {
            if (b.text().startsWith(QStringLiteral("Heading "))) {
                const int level = b.text().mid(8).toInt() % 3;
                EXPECT_EQ(b.layout()->lineAt(0).y(), blankAbove ? 0 : room[level])
                    << "page " << n + 1 << ": " << b.text().toStdString();
                ++(!blankAbove ? below : b.blockNumber() == 1 ? onTop : belowBlankOnTop);
            }
            blankAbove = blankAbove && b.text().trimmed().isEmpty();
        }
    }
    EXPECT_GT(onTop, 0);
    EXPECT_GT(belowBlankOnTop, 0);
    EXPECT_GT(below, onTop + belowBlankOnTop);
}

// The lower-case letters of a small-caps run are drawn as small capitals, and the measurer
// wraps them as the box draws them; the text on show stays as the book has it (a sharp s,
// whose capital is two letters, a ligature and Cyrillic too).
TEST(PageLookFit, SmallCapitalsAreDrawnAsTheCutCountsThemAndTheTextStays) {
    ShownPage box;
    QFont serif(QStringLiteral("DejaVu Serif"));
    serif.setPointSizeF(12);
    box.setFont(serif);
    box.resize(300, 420);
    box.show();
    const QString words =
        QStringLiteral("Stra\u00dfe and the \ufb01ne old Nat\u00e1sha, \u0441"
                       "\u044a\u0435\u0448\u044c \u0436\u0435, said the ijssel; ");
    LookedBook book;
    for (int i = 0; i < 6; ++i) {
        book.look.characters.push_back(
            {book.text.size(), words.size() * 3, CharacterStyle::SmallCaps});
        book.paragraph(words.repeated(3));
        book.styled(words.repeated(2), CharacterStyle::SmallCaps | CharacterStyle::Italic);
    }
    std::vector<qsizetype> starts;
    const QStringList pages = cutPages(box, book.text, book.look, &starts);
    const PageFrame frame = pageFrameOf(box);
    const TextMeasurer measurer(frame.layout);
    const PageLook look(paginationSource(book.text), lookOfPaginationSource(book.text, book.look),
                        frame.layout.font);
    int blocks = 0;
    for (int n = 0; n < pages.size(); ++n) {
        const QString& page = pages[n];
        const std::vector<BlockLook> looks = look.pageLooks(page, starts[static_cast<size_t>(n)]);
        box.setText(page, looks);
        box.displayLineCount(); // lays the blocks in their look out
        EXPECT_EQ(box.document()->toPlainText(),
                  QString(page).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        for (const BlockLook& block : looks) {
            const QTextBlock b = box.document()->findBlock(box.documentPosition(block.position));
            const int end = block.position + b.length() - 1;
            std::vector<int> measured;
            measurer.forEachLine(page, block.position, end, block.look,
                                 [&](const DisplayLine& l) { measured.push_back(l.start); });
            std::vector<int> shown;
            shown.reserve(static_cast<size_t>(b.layout()->lineCount()));
            for (int i = 0; i < b.layout()->lineCount(); ++i)
                shown.push_back(block.position + b.layout()->lineAt(i).textStart());
            EXPECT_EQ(shown, measured) << "page " << n + 1 << " " << visible(b.text(), 40);
            // Drawn otherwise than the same letters set as the body.
            const QTextLine first = b.layout()->lineAt(0);
            QTextLayout bare(b.text().mid(first.textStart(), first.textLength()),
                             frame.layout.font);
            bare.beginLayout();
            bare.createLine().setLineWidth(1e6);
            bare.endLayout();
            EXPECT_NE(first.naturalTextWidth(), bare.lineAt(0).naturalTextWidth())
                << "page " << n + 1 << " " << visible(b.text(), 40);
            ++blocks;
        }
    }
    EXPECT_GT(blocks, 6);
}

// A short text loses its repeated line feeds before it is cut; its look moves with the
// characters. A page that begins inside a paragraph keeps that paragraph's style.
TEST(PageLook, RunsFollowTheCollapsedTextAndPiecesKeepTheirParagraphsStyle) {
    const QString text = QStringLiteral("One\n\n\nTwo words\nThree");
    BookLook look;
    look.characters.push_back({10, 5, CharacterStyle::Italic});  // "words"
    look.paragraphs.push_back({6, 9, ParagraphStyle::Heading2}); // "Two words"
    look.paragraphs.push_back({16, 5, ParagraphStyle::Centred}); // "Three"
    const BookLook moved = lookOfPaginationSource(text, look);
    ASSERT_EQ(moved.characters.size(), 1u);
    EXPECT_EQ(moved.characters[0], (CharacterRun{8, 5, CharacterStyle::Italic}));
    ASSERT_EQ(moved.paragraphs.size(), 2u);
    EXPECT_EQ(moved.paragraphs[0], (ParagraphRun{4, 9, ParagraphStyle::Heading2}));
    EXPECT_EQ(moved.paragraphs[1], (ParagraphRun{14, 5, ParagraphStyle::Centred}));

    const QString source = paginationSource(text);
    const PageLook pageLook(source, moved, dejaVuSans(10));
    ParagraphLook whole, piece, centred, none;
    ASSERT_TRUE(pageLook.paragraphLook(4, 13, whole));
    ASSERT_EQ(whole.formats.size(), 2); // the heading, then the heading in italic
    EXPECT_EQ(whole.formats[1].start, 4);
    EXPECT_TRUE(whole.formats[1].format.fontItalic());
    EXPECT_EQ(whole.formats[0].format.fontWeight(), QFont::Bold);
    ASSERT_TRUE(pageLook.paragraphLook(8, 13, piece)); // "words": inside the heading
    ASSERT_EQ(piece.formats.size(), 1);
    EXPECT_EQ(piece.formats[0].start, 0);
    EXPECT_EQ(piece.formats[0].format.fontWeight(), QFont::Bold);
    ASSERT_TRUE(pageLook.paragraphLook(14, 19, centred));
    EXPECT_EQ(centred.alignment, Qt::AlignHCenter);
    EXPECT_TRUE(centred.formats.isEmpty());
    EXPECT_FALSE(pageLook.paragraphLook(0, 3, none));
}

} // namespace
