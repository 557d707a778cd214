// folvane-highlights prints the highlights kept for a book, placed in its text as it is now.
#include "highlights/Highlights.h"
#include "support/TestFiles.h"
#include "support/ToolRun.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Runs the built tool as its own process, so the store and the book reach it just through files in
// the temporary directory. The steps build on one another: the book is rewritten halfway, and
// later runs read that newer text.
TEST(HighlightsTool, PrintsEachHighlightPlacedInTheBookAsItIsNow) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString text = QStringLiteral("It was the best of times, it was the worst of times.\n");
    const QString book = writeIn(dir, QStringLiteral("b.txt"), text.toUtf8());
    HighlightStore store;
    const qint64 worst = text.indexOf(QLatin1String("worst"));
    // Handed over out of book order, with quotes in one note, so the output has to show both
    // sorting by place and escaping.
    store.setOf(book, {highlightOf(text, worst, worst + 5, HighlightColour::Pink,
                                   QStringLiteral("say \"why\"")),
                       highlightOf(text, 0, 6, HighlightColour::Yellow),
                       highlightOf(text, 7, 10, HighlightColour::Blue)});
    // An empty string means the write succeeded. The file must stand under the store's own name in
    // the directory passed to the tool, or the run finds no highlights.
    ASSERT_EQ(store.write(dir.filePath(HighlightStore::fileName()),
                          dir.filePath(QStringLiteral("temp.tmp"))),
              QString());

    ToolRun r = runTool(FOLVANE_HIGHLIGHTS_TOOL, {dir.path(), book});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out,
              "{\"start\": 0, \"length\": 6, \"colour\": \"yellow\", \"text\": \"It was\", "
              "\"note\": \"\", \"lost\": false}\n"
              "{\"start\": 7, \"length\": 3, \"colour\": \"blue\", \"text\": \"the\", "
              "\"note\": \"\", \"lost\": false}\n"
              "{\"start\": 37, \"length\": 5, \"colour\": \"pink\", \"text\": \"worst\", "
              "\"note\": \"say \\\"why\\\"\", \"lost\": false}\n");

    // The book changed: text before the passages moves them, a passage gone is lost.
    writeIn(dir, QStringLiteral("b.txt"),
            "Preface. It was the best of times, it was the finest of times.\n");
    // The highlights file still holds the old places 0, 7 and 37. "Preface. " is 9 characters, so
    // the first two are found at 9 and 16; "the" also stands at 42, but 16 is nearer to 7. "worst"
    // is gone, so it keeps 37 and its stored text.
    r = runTool(FOLVANE_HIGHLIGHTS_TOOL, {dir.path(), book});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out,
              "{\"start\": 9, \"length\": 6, \"colour\": \"yellow\", \"text\": \"It was\", "
              "\"note\": \"\", \"lost\": false}\n"
              "{\"start\": 16, \"length\": 3, \"colour\": \"blue\", \"text\": \"the\", "
              "\"note\": \"\", \"lost\": false}\n"
              "{\"start\": 37, \"length\": 5, \"colour\": \"pink\", \"text\": \"worst\", "
              "\"note\": \"say \\\"why\\\"\", \"lost\": true}\n");

    // Another book has none; a damaged file is read as far as it holds.
    const QString other = writeIn(dir, QStringLiteral("other.txt"), "Nothing marked.\n");
    // A book without highlights is no error: status 0 and no output.
    r = runTool(FOLVANE_HIGHLIGHTS_TOOL, {dir.path(), other});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.isEmpty());
    // Replaces the whole store with one good line, placed at 9 to match the rewritten book, and a
    // binary tail. The length 3 is given because the bytes begin with a zero, where a plain C
    // string would end.
    writeBytes(dir.filePath(HighlightStore::fileName()),
               book.toUtf8() + "\t9\t6\tgreen\tIt was\t\t\n" + QByteArray("\0\xff\x01", 3));
    r = runTool(FOLVANE_HIGHLIGHTS_TOOL, {dir.path(), book});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "{\"start\": 9, \"length\": 6, \"colour\": \"green\", \"text\": \"It was\", "
                     "\"note\": \"\", \"lost\": false}\n");

    // A book that cannot be loaded, a directory that is none: one line of reason.
    r = runTool(FOLVANE_HIGHLIGHTS_TOOL, {dir.path(), dir.filePath(QStringLiteral("gone.txt"))});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.startsWith("folvane-highlights: ")) << r.err.toStdString();
    EXPECT_EQ(r.err.count('\n'), 1);
    // The book's path exists but is a file, so it can't serve as the directory.
    r = runTool(FOLVANE_HIGHLIGHTS_TOOL, {book, book});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "folvane-highlights: no program directory " + book.toUtf8() + "\n");
    r = runTool(FOLVANE_HIGHLIGHTS_TOOL, {dir.path()});
    EXPECT_EQ(r.err, "folvane-highlights: usage: folvane-highlights [--web-page] DIR BOOK\n");
}
