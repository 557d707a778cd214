// A book's look: its runs are kept when they hold for the text and dropped when they do not,
// and its file beside the text comes back for that text and for no other.
#include "formats/BookLook.h"
#include "formats/RichTextControl.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using CS = std::uint8_t;
constexpr CS Italic = CharacterStyle::Italic;
constexpr CS Bold = CharacterStyle::Bold;
constexpr CS Mono = CharacterStyle::Monospace;

TEST(BookLook, KeepsTheRunsThatHoldAndDropsTheRest) {
    BookLook look;
    look.characters = {
        {10, 4, Bold},   // kept, though given after a later one
        {0, 5, Italic},  // kept
        {3, 4, Mono},    // overlaps the run before it: dropped
        {5, 0, Italic},  // empty: dropped
        {18, 3, Italic}, // past the text of 20: dropped
        {14, 2, 0},      // no style: dropped
        {14, 2, CharacterStyle::Superscript | CharacterStyle::Subscript}, // cannot be
        {16, 4, Italic | Bold}, // kept: ends with the text
        {-1, 3, Italic},        // before the text
    };
    look.paragraphs = {
        {0, 9, ParagraphStyle::Heading1},
        {5, 9, ParagraphStyle::Centred}, // overlaps: dropped
        {11, 9, ParagraphStyle::Indented},
        {9, 1, ParagraphStyle::Body}, // no style: dropped
    };
    const BookLook valid = validLook(look, 20);
    const std::vector<CharacterRun> chars{{0, 5, Italic}, {10, 4, Bold}, {16, 4, Italic | Bold}};
    const std::vector<ParagraphRun> paras{{0, 9, ParagraphStyle::Heading1},
                                          {11, 9, ParagraphStyle::Indented}};
    EXPECT_EQ(valid.characters, chars);
    EXPECT_EQ(valid.paragraphs, paras);
    // Character and paragraph runs may overlap each other.
    EXPECT_EQ(validLook(valid, 20), valid);
    EXPECT_TRUE(validLook(valid, 3).empty());
}

TEST(BookLook, StyleNamesGoBothWays) {
    for (CS style = 1; style <= CharacterStyle::All; ++style) {
        const QString name = characterStyleName(style);
        const bool possible =
            (style & CharacterStyle::Superscript) == 0 || (style & CharacterStyle::Subscript) == 0;
        EXPECT_EQ(characterStyleNamed(name), possible ? std::optional<CS>(style) : std::nullopt)
            << name.toStdString();
    }
    EXPECT_EQ(characterStyleName(Italic | Bold), QStringLiteral("italic+bold"));
    EXPECT_FALSE(characterStyleNamed(QStringLiteral("italic+shouting")));
    EXPECT_FALSE(characterStyleNamed(QString()));
    for (int s = 1; s <= static_cast<int>(ParagraphStyle::Preformatted); ++s) {
        const auto style = static_cast<ParagraphStyle>(s);
        EXPECT_EQ(paragraphStyleNamed(paragraphStyleName(style)), style);
    }
    EXPECT_FALSE(paragraphStyleNamed(QStringLiteral("body")));
}

class LookFile : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString textPath = dir.path() + QStringLiteral("/Book.txt");
    QString text = QStringLiteral("Chapter\r\nIt was \u00e9t\u00e9, said she.\r\n");
    BookLook look{{{9, 6, Italic}, {22, 4, Bold | CharacterStyle::SmallCaps}},
                  {{0, 7, ParagraphStyle::Heading2}, {9, 23, ParagraphStyle::Indented}}};
};

TEST_F(LookFile, ComesBackForItsTextOnly) {
    ASSERT_EQ(writeLookFile(textPath, text, look), QString());
    EXPECT_EQ(lookFileOf(textPath), textPath + QStringLiteral(".look"));
    EXPECT_EQ(readLookFile(textPath, text), look);
    // Another text of the same length, or a text one character longer, takes nothing.
    QString other = text;
    other[0] = QLatin1Char('c');
    EXPECT_FALSE(readLookFile(textPath, other));
    EXPECT_FALSE(readLookFile(textPath, text + QLatin1Char('x')));
    // An empty look removes the file of an earlier text.
    ASSERT_EQ(writeLookFile(textPath, text, BookLook{}), QString());
    EXPECT_FALSE(QFile::exists(lookFileOf(textPath)));
    EXPECT_FALSE(readLookFile(textPath, text));
}

TEST_F(LookFile, KeepsTheRunsThatReadWellAndIgnoresAForeignOrHugeFile) {
    ASSERT_EQ(writeLookFile(textPath, text, look), QString());
    const QByteArray written = readBytes(lookFileOf(textPath));
    const QList<QByteArray> lines = written.split('\n');
    ASSERT_GE(lines.size(), 4);
    // Damaged lines and runs that do not hold are left out; the rest stay.
    writeBytes(lookFileOf(textPath), lines[0] + '\n' + lines[1] + '\n' + lines[2] +
                                         "\nc\tx\t3\titalic\nc\t1\t2\tloud\nq\t1\t2\tbold\n"
                                         "c\t30\t9\tbold\np\t0\t7\theading1\textra\n");
    const std::optional<BookLook> kept = readLookFile(textPath, text);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->characters, std::vector<CharacterRun>{look.characters[0]});
    EXPECT_TRUE(kept->paragraphs.empty());
    // Not a look file at all, or a file with no binding line.
    for (const QByteArray& foreign :
         {QByteArray("Folvane contents 1\n") + lines[1] + "\n", QByteArray("Folvane look 1\n"),
          QByteArray(), QByteArray("\x89PNG\r\n\x1a\n\0\0", 10)}) {
        writeBytes(lookFileOf(textPath), foreign);
        EXPECT_FALSE(readLookFile(textPath, text)) << foreign.toStdString();
    }
    // A file past the size cap is not read, whatever it holds.
    QByteArray huge = lines[0] + '\n' + lines[1] + '\n';
    huge.append(QByteArray(qint64(64) << 20, '\n'));
    writeBytes(lookFileOf(textPath), huge);
    EXPECT_FALSE(readLookFile(textPath, text));
}

} // namespace

// The rich-text control loads a converted text with the look kept beside it; the same file
// changed after the look was written loads bare.
TEST_F(LookFile, ComesWithTheTextTheControlLoads) {
    ASSERT_EQ(writeLookFile(textPath, text, look), QString());
    writeBytes(textPath, text.toUtf8());
    RichTextControl control;
    ASSERT_TRUE(control.loadFile(textPath, BookLoadType::PlainText));
    EXPECT_EQ(control.text(), text);
    EXPECT_EQ(control.look(), look);
    writeBytes(textPath, (text + QStringLiteral("More.\r\n")).toUtf8());
    ASSERT_TRUE(control.loadFile(textPath, BookLoadType::PlainText));
    EXPECT_TRUE(control.look().empty());
}
