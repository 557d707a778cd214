// folvane-index cuts a book as folvane-pages does and prints each word's entry.
#include "support/TestFiles.h"
#include "support/ToolRun.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
ToolRun runIndexTool(const QStringList& args) {
    return runTool(FOLVANE_INDEX_TOOL, args);
}
// Both tests share this page box, so a run that uses it differs only in the book and the words
// searched for.
QStringList boxArgs() {
    return {QStringLiteral("--width"), QStringLiteral("300"),    QStringLiteral("--height"),
            QStringLiteral("200"),     QStringLiteral("--font"), QStringLiteral("DejaVu Sans"),
            QStringLiteral("--size"),  QStringLiteral("10")};
}
} // namespace

TEST(IndexTool, PrintsOneEntryPerWord) {
    QTemporaryDir dir;
    QByteArray text;
    for (int i = 1; i <= 200; ++i)
        text += "Line " + QByteArray::number(i) + (i == 3 ? " concatenate" : "") +
                (i == 150 ? " \"Cat\"" : "") + " of the book.\n";
    const QString book = writeIn(dir, QStringLiteral("b.txt"), text);
    const ToolRun r =
        runIndexTool(QStringList{book} + boxArgs() +
                     QStringList{QStringLiteral("CAT"), QStringLiteral("zebra"),
                                 QStringLiteral("\"cat\""), QStringLiteral("of the")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 4);
    QStringList words;
    // Entries come in the order of the arguments, each word spelled as it was typed.
    for (const QByteArray& line : lines) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        words << o.value(QStringLiteral("word")).toString();
    }
    EXPECT_EQ(words, QStringList({QStringLiteral("CAT"), QStringLiteral("zebra"),
                                  QStringLiteral("\"cat\""), QStringLiteral("of the")}));
    // Page 1 holds line 3; the later "Cat" stands on a later page.
    const QString cat =
        QJsonDocument::fromJson(lines[0]).object().value(QStringLiteral("entry")).toString();
    // The comma after 1 shows that the next hit is not on page 2, since neighbouring pages join
    // into a range such as "1-2".
    EXPECT_TRUE(cat.startsWith(QStringLiteral("CAT - 1, "))) << cat.toStdString();
    EXPECT_EQ(lines[1], QByteArray("{\"word\": \"zebra\", \"count\": 0}"));
    // The quotation marks belong to the word searched for, so "concatenate" on page 1 does not
    // match; in the JSON they are escaped.
    EXPECT_TRUE(lines[2].startsWith("{\"word\": \"\\\"cat\\\"\", \"entry\": \"\\\"cat\\\" - "));
    EXPECT_FALSE(QJsonDocument::fromJson(lines[2])
                     .object()
                     .value(QStringLiteral("entry"))
                     .toString()
                     .contains(QLatin1Char(','))); // one page only
    const QString all =
        QJsonDocument::fromJson(lines[3]).object().value(QStringLiteral("entry")).toString();
    EXPECT_TRUE(all.startsWith(QStringLiteral("of the - 1-"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QLatin1Char(','))); // every page: one range
}

TEST(IndexTool, WrongArgumentsGiveOneLineOfReason) {
    QTemporaryDir dir;
    // The book itself is readable, so a case that names it can fail only by its other arguments.
    const QString book = writeIn(dir, QStringLiteral("b.txt"), "text\n");
    const QStringList cases[] = {
        QStringList{book} + boxArgs(), // no word
        QStringList{dir.path() + QStringLiteral("/none.txt")} + boxArgs() +
            QStringList{QStringLiteral("x")},
        QStringList{book, QStringLiteral("--width"), QStringLiteral("0"), QStringLiteral("x")},
        QStringList{book} + boxArgs() + QStringList{QString()}, // an empty word
    };
    for (const QStringList& args : cases) {
        const ToolRun r = runIndexTool(args);
        EXPECT_EQ(r.status, 1) << args.join(QLatin1Char(' ')).toStdString();
        // The reason goes to the error stream alone, and its single newline is counted next.
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    }
}
