#include "highlights/Highlights.h"
#include "support/TestFiles.h"

#include "platform/TextFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
const QString Book = QStringLiteral("The old man was thin and gaunt with deep wrinkles in the back "
                                    "of his neck.\nEverything about him was old except his eyes.\n");

qint64 at(const QString& text, const char* words) { return text.indexOf(QLatin1String(words)); }
} // namespace

// A highlight stays where its passage stands; after the book's file changed it moves to the
// nearest place that holds its text, and is lost (its place kept) when the text is nowhere.
TEST(Highlights, FoundAgainByTheirTextOrLost) {
    const qint64 eyes = at(Book, "his eyes");
    const Highlight mark = highlightOf(Book, eyes, eyes + 8, HighlightColour::Green, QStringLiteral("n"));
    EXPECT_EQ(mark.head, QStringLiteral("his eyes"));
    EXPECT_TRUE(passageStandsAt(Book, mark, eyes));
    EXPECT_FALSE(passageStandsAt(Book, mark, eyes + 1));

    const QString twice = QStringLiteral("his eyes. ") + Book + QStringLiteral(" his eyes.");
    const QString inserted = QStringLiteral("A preface of a few words.\n") + Book;
    const QString joined = QString(Book).replace(QLatin1Char('\n'), QLatin1Char(' '));
    struct Case {
        const char* name;
        QString text;
        qint64 start; // -1: lost
    };
    const Case cases[] = {
        {"unchanged", Book, eyes},
        {"text put before it", inserted, eyes + 26},
        {"its text twice more: the nearest wins", twice, at(twice, "his eyes.\n")},
        {"its text gone", QString(Book).replace(QStringLiteral("eyes"), QStringLiteral("ears")), -1},
        {"the book now shorter than its place", Book.left(10), -1},
        {"an empty book", QString(), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Highlight> hs{mark};
        EXPECT_EQ(placeHighlights(hs, c.text), c.start == eyes ? 0 : 1);
        EXPECT_EQ(hs[0].lost, c.start < 0);
        EXPECT_EQ(hs[0].start, c.start < 0 ? eyes : c.start);
    }

    // A line break joined into a blank is the same passage at the same place.
    const qint64 over = at(Book, "neck.");
    std::vector<Highlight> hs{highlightOf(Book, over, over + 16, HighlightColour::Yellow)};
    EXPECT_EQ(placeHighlights(hs, joined), 0);
    EXPECT_FALSE(hs[0].lost);
}

// A long passage is kept by its two ends; one of a single character and one of the whole
// book work alike.
TEST(Highlights, PassagesOfEveryLength) {
    QString big;
    for (int i = 0; i < 300; ++i) big += QStringLiteral("line %1 of the book\n").arg(i);
    const Highlight whole = highlightOf(big, 0, big.size(), HighlightColour::Pink);
    EXPECT_EQ(whole.length, big.size());
    EXPECT_EQ(whole.head, big.left(PassageEndLength));
    EXPECT_EQ(whole.tail, big.right(PassageEndLength));
    EXPECT_TRUE(passageStandsAt(big, whole, 0));
    // Its middle changed: still the passage (only its ends are kept); its end changed: not.
    QString middle = big;
    middle[big.size() / 2] = QLatin1Char('#');
    EXPECT_TRUE(passageStandsAt(middle, whole, 0));
    EXPECT_FALSE(passageStandsAt(big.left(big.size() - 1) + QLatin1Char('#'), whole, 0));

    const Highlight one = highlightOf(big, 5, 6, HighlightColour::Blue);
    EXPECT_EQ(one.head, QStringLiteral("0"));
    EXPECT_TRUE(passageStandsAt(big, one, 5));
    // Past the end of the text, a place is clamped into it.
    EXPECT_EQ(highlightOf(big, big.size() - 3, big.size() + 50, HighlightColour::Blue).length, 3);

    EXPECT_EQ(firstWords(highlightOf(Book, 0, Book.size(), HighlightColour::Yellow), 20),
              QStringLiteral("The old man was thin\u2026"));
    EXPECT_EQ(firstWords(highlightOf(Book, 4, 7, HighlightColour::Yellow)), QStringLiteral("old"));
}

// The file keeps every book's highlights, notes with tabs and line breaks included, and
// reads them back in book order; a path with a line break keeps none.
TEST(Highlights, WrittenInOneStepAndReadBack) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(HighlightStore::fileName());
    const QString scratch = dir.filePath(QStringLiteral("temp.tmp"));
    HighlightStore store;
    const Highlight late = highlightOf(Book, 60, 80, HighlightColour::Blue,
                                       QStringLiteral("two\tlines\r\nand a \\ backslash"));
    const Highlight early = highlightOf(Book, 4, 7, HighlightColour::Pink);
    store.setOf(QStringLiteral("/books/caf\u00e9 \"one\".txt"), {late, early});
    store.setOf(QStringLiteral("/outside/two.epub"), {early});
    store.setOf(QStringLiteral("/bad\nname.txt"), {early});
    ASSERT_EQ(store.write(file, scratch), QString());

    HighlightStore back;
    EXPECT_FALSE(back.read(file));
    EXPECT_EQ(back.of(QStringLiteral("/books/caf\u00e9 \"one\".txt")),
              (std::vector<Highlight>{early, late}));
    EXPECT_EQ(back.of(QStringLiteral("/outside/two.epub")), std::vector<Highlight>{early});
    EXPECT_TRUE(back.of(QStringLiteral("/bad\nname.txt")).empty());
    EXPECT_EQ(back.lines().size(), 4); // the header and three highlights

    // Removing a book's last highlight removes its lines.
    back.setOf(QStringLiteral("/outside/two.epub"), {});
    EXPECT_EQ(back.lines().size(), 3);
}

// Lines that make no sense are passed over, the rest kept; a damaged file (a zero byte,
// binary data) is read for what it still holds, set aside and written afresh; a missing file
// holds nothing.
TEST(Highlights, DamagedFilesAreReadAsFarAsTheyHold) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(HighlightStore::fileName());
    const QString scratch = dir.filePath(QStringLiteral("temp.tmp"));
    const QString good = QStringLiteral("/b.txt\t4\t3\tpink\told\t\t");
    HighlightStore store;
    store.parse({good,
                 QStringLiteral("/b.txt\t-4\t3\tpink\told\t\t"),         // a negative place
                 QStringLiteral("/b.txt\t4\t0\tpink\t\t\t"),            // no characters
                 QStringLiteral("/b.txt\t4\t3\tpurple\told\t\t"),       // a colour we do not know
                 QStringLiteral("/b.txt\t4\t5\tpink\told\t\t"),         // text and length differ
                 QStringLiteral("/b.txt\t4\t3\tpink\told\t\tbad \\q"), // an unknown escape
                 QStringLiteral("/b.txt\tfour\t3\tpink\told\t\t"),
                 QStringLiteral("/b.txt\t4\t3\tpink\told"),
                 QStringLiteral("/b.txt\t99999999999\t3\tpink\told\t\tpast the end")});
    std::vector<Highlight> hs = store.of(QStringLiteral("/b.txt"));
    ASSERT_EQ(hs.size(), 2u);
    EXPECT_EQ(hs[0].start, 4);
    // A place past the end of the book is found again by its text, the nearest to it.
    placeHighlights(hs, Book);
    EXPECT_EQ(hs[1].start, at(Book, "old except"));
    EXPECT_FALSE(hs[1].lost);

    const QByteArray damaged = good.toUtf8() + QByteArray("\r\nbad\0line\r\n", 11);
    writeBytes(file, damaged);
    ASSERT_TRUE(store.read(file));
    EXPECT_EQ(store.of(QStringLiteral("/b.txt")).size(), 1u);
    bool saved = false;
    EXPECT_EQ(store.keepDamagedFileAside(file, scratch, &saved),
              QStringLiteral("The highlights file Folvane.highlights was damaged. It is kept as "
                             "Folvane.highlights.damaged, and the highlights that could still be "
                             "read from it are kept."));
    EXPECT_TRUE(saved);
    EXPECT_EQ(readBytes(file + QStringLiteral(".damaged")), damaged);
    HighlightStore back;
    EXPECT_FALSE(back.read(file));
    EXPECT_EQ(back.of(QStringLiteral("/b.txt")).size(), 1u);

    // Larger than any file of ours: its first part is read.
    writeBytes(file, good.toUtf8() + "\n");
    ASSERT_TRUE(QFile(file).resize(MaxTextFileBytes + 1));
    EXPECT_TRUE(back.read(file));
    EXPECT_EQ(back.of(QStringLiteral("/b.txt")).size(), 1u);

    EXPECT_FALSE(back.read(dir.filePath(QStringLiteral("missing"))));
    EXPECT_TRUE(back.empty());
}
