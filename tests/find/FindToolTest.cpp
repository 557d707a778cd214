// folvane-find cuts a book as folvane-pages does and prints every hit of a phrase.
#include "support/TestFiles.h"
#include "support/ToolRun.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Runs the find tool on small books written to a temporary directory and checks its exit status,
// output and error text. runFindTool passes on the arguments, boxArgs supplies a page size and
// font, and objects turns the output into JSON values, one for each line. The first test follows
// hits through page, offset and context and then narrows the search by options; the second feeds
// in arguments that must be refused.
ToolRun runFindTool(const QStringList& args) {
    return runTool(FOLVANE_FIND_TOOL, args);
}
// The calls below put these after the book's path and before the phrase. The box is small enough
// that 200 short lines run past page 2, which the last hit relies on.
QStringList boxArgs() {
    return {QStringLiteral("--width"), QStringLiteral("300"),    QStringLiteral("--height"),
            QStringLiteral("200"),     QStringLiteral("--font"), QStringLiteral("DejaVu Sans"),
            QStringLiteral("--size"),  QStringLiteral("10")};
}
// Splitting leaves an empty piece after the final line break, hence the check. A line that is no
// JSON object still counts, as an empty object.
QList<QJsonObject> objects(const QByteArray& out) {
    QList<QJsonObject> list;
    for (const QByteArray& line : out.split('\n'))
        if (!line.isEmpty()) list << QJsonDocument::fromJson(line).object();
    return list;
}
} // namespace

TEST(FindTool, PrintsEveryHitWithItsPageOffsetAndContext) {
    QTemporaryDir dir;
    QString text;
    for (int i = 1; i <= 200; ++i)
        text += QStringLiteral("Line %1 of the book.%2\n")
                    .arg(i)
                    .arg(i == 3 ? QStringLiteral(" Natásha Rostova said \"yes\"") : QString());
    text += QStringLiteral("NATASHA\nRostova"); // the very end, over a line break
    const QString book = writeIn(dir, QStringLiteral("b.txt"), text.toUtf8());
    // The phrase comes as two arguments but is searched as one, ignoring case and accents by
    // default.
    const ToolRun r =
        runFindTool(QStringList{book} + boxArgs() +
                    QStringList{QStringLiteral("natasha"), QStringLiteral("rostova")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty());
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    // The quotes are escaped, the accent kept, the context on one line and in whole words.
    EXPECT_EQ(lines[0], QByteArray("{\"page\": 1, \"offset\": ") +
                            QByteArray::number(text.indexOf(QStringLiteral("Natásha"))) +
                            ", \"context\": \"the book. Line 3 of the book. Natásha Rostova "
                            "said \\\"yes\\\" Line 4 of the\"}");
    // The expected offset counts QString characters: the "á" before this hit is one character,
    // though two bytes in the UTF-8 file.
    const QJsonObject last = QJsonDocument::fromJson(lines[1]).object();
    EXPECT_EQ(last.value(QStringLiteral("offset")).toInt(),
              text.indexOf(QStringLiteral("NATASHA")));
    EXPECT_GT(last.value(QStringLiteral("page")).toInt(), 2);
    EXPECT_EQ(last.value(QStringLiteral("context")).toString(),
              QStringLiteral("book. Line 200 of the book. NATASHA Rostova"));

    // The options narrow it down; a phrase found nowhere prints nothing.
    const ToolRun exact =
        runFindTool(QStringList{book} + boxArgs() +
                    QStringList{QStringLiteral("--match-case"), QStringLiteral("NATASHA")});
    ASSERT_EQ(exact.status, 0);
    // An assertion that stops the test, since the next line takes element 0 of the list.
    ASSERT_EQ(objects(exact.out).size(), 1);
    EXPECT_EQ(objects(exact.out)[0].value(QStringLiteral("offset")).toInt(),
              text.indexOf(QStringLiteral("NATASHA")));
    // Case is still ignored here, so "NATASHA" matches and "Natásha" does not.
    const ToolRun accents =
        runFindTool(QStringList{book} + boxArgs() +
                    QStringList{QStringLiteral("--match-accents"), QStringLiteral("natasha")});
    EXPECT_EQ(objects(accents.out).size(), 1);
    const ToolRun none =
        runFindTool(QStringList{book} + boxArgs() + QStringList{QStringLiteral("zebra")});
    // Finding nothing is a normal result with status 0; status 1 is kept for arguments the tool
    // refuses.
    EXPECT_EQ(none.status, 0);
    EXPECT_TRUE(none.out.isEmpty());
}

TEST(FindTool, WrongArgumentsGiveOneLineOfReason) {
    QTemporaryDir dir;
    // The book itself is readable, so apart from the case with a missing path, each refusal comes
    // from the other arguments.
    const QString book = writeIn(dir, QStringLiteral("b.txt"), "text\n");
    const QStringList cases[] = {
        QStringList{book} + boxArgs(), // no phrase
        QStringList{dir.path() + QStringLiteral("/none.txt")} + boxArgs() +
            QStringList{QStringLiteral("x")},
        QStringList{book, QStringLiteral("--width"), QStringLiteral("0"), QStringLiteral("x")},
        QStringList{book} + boxArgs() +
            QStringList{QStringLiteral("--colour"), QStringLiteral("x")},
        QStringList{book} + boxArgs() + QStringList{QString()},            // an empty phrase
        QStringList{book} + boxArgs() + QStringList{QStringLiteral("  ")}, // blanks alone
    };
    for (const QStringList& args : cases) {
        const ToolRun r = runFindTool(args);
        EXPECT_EQ(r.status, 1) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        // One line break means the reason is a single line and is ended properly.
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith("folvane-find: ")) << r.err.toStdString();
    }
}
