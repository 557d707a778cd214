#include "formats/MarkupConversion.h"
#include "LiteralTagRule.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {
QString s(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

TEST(TagRule, Table) {
    struct Case {
        const char* line;
        const char* result;
    };
    const Case cases[] = {
        {"<p>Title <b>Author</b></p>", "Title Author"},
        {"<br>", ""},
        {"a > b <i>c</i>", "a > b <i>c</i>"},
        {"x <i>y</i> > z <b>w</b>", "x y > z <b>w</b>"},
        {"a < b with no close", "a < b with no close"},
        {"<a href=\"x\">start of a tag", "start of a tag"},
        {"end of a tag</a>", "end of a tag"},
        {"<div class=\"split", "<div class=\"split"},
        {"continued\">text", "continued\">text"},
        {"Fish &amp; chips&nbsp;&lt;3", "Fish &amp; chips&nbsp;&lt;3"},
        {"   ", "   "},
        {"", ""},
        {"<>", ""},
        {"<<>>", "<>"},
        // A "<" followed by another "<" before the next ">" is text.
        {"a < b < c > d", "a < b  d"},
        {"if x < y then <b>bold</b>", "if x < y then bold"},
        {"a < b <i> c > d <j>", "a < b  c > d <j>"},
        {"<<<x>", "<<"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(RemoveTags(s(c.line)), s(c.result));
        const std::optional<QString> literal = literalTagRule(s(c.line));
        if (literal) {
            EXPECT_EQ(*literal, s(c.result)) << "differs from the step-by-step rule";
        }
    }
    // The cases above that the step-by-step rule never finishes.
    EXPECT_FALSE(literalTagRule(s("a < b < c > d")));
    EXPECT_FALSE(literalTagRule(s("<<<x>")));
}

TEST(TagRule, SameAsTheStepByStepRuleWhereverThatEnds) {
    QRandomGenerator random(20240611);
    const char alphabet[] = "<<>>ab !";
    int compared = 0;
    for (int round = 0; round < 20000; ++round) {
        QString line;
        const int length = static_cast<int>(random.bounded(14));
        for (int i = 0; i < length; ++i)
            line += QLatin1Char(alphabet[random.bounded(static_cast<int>(sizeof alphabet - 1))]);
        const std::optional<QString> literal = literalTagRule(line);
        if (!literal) continue;
        ASSERT_EQ(RemoveTags(line), *literal) << line.toStdString();
        ++compared;
    }
    EXPECT_GT(compared, 10000);
}

TEST(TagRule, MegabyteLinesOfTags) {
    // Each of these takes the step-by-step rule, or a careless single pass, a time that
    // grows with the square of the line.
    const qsizetype n = 1 << 20;
    QString tags;
    while (tags.size() < n)
        tags += QLatin1String("<i>x");
    EXPECT_EQ(RemoveTags(tags), QString(n / 4, QLatin1Char('x')));

    const QString opens = QString(n, QLatin1Char('<')) + QLatin1String(">tail");
    EXPECT_EQ(RemoveTags(opens), QString(n - 1, QLatin1Char('<')) + QLatin1String("tail"));

    QString strays;
    while (strays.size() < n)
        strays += QLatin1String("< <b>");
    EXPECT_EQ(RemoveTags(strays), QStringLiteral("< ").repeated(strays.size() / 5));

    const QString closes = QLatin1String("<a>") + QString(n, QLatin1Char('>'));
    EXPECT_EQ(RemoveTags(closes), QString(n, QLatin1Char('>')));
}

TEST(MarkupLine, CommentAndDoctypeLinesAreDropped) {
    EXPECT_EQ(ConvertMarkupLine(s("<!DOCTYPE html>")), QString());
    EXPECT_EQ(ConvertMarkupLine(s("Text before <!-- a comment --> and after")), QString());
    EXPECT_EQ(ConvertMarkupLine(s("a <! b")), QString());
    EXPECT_EQ(ConvertMarkupLine(s("<p>Kept</p>")), s("Kept"));
}

class ConvertFromHTMLTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.path() + QLatin1Char('/') + s(name); }
};

TEST_F(ConvertFromHTMLTest, WritesTheTextLinesWithCrLf) {
    writeBytes(path("page.html"),
               "<!DOCTYPE html>\n<html><body>\r\n<h1>Chapter One</h1>\r\n\r\n<p>It was a "
               "<i>dark</i> night.</p>\r\n<br>\n    \n<!-- note -->\n<p>Caf\xC3\xA9 &amp; "
               "tea</p>\r<div\nclass=\"x\">End</div>\n</body></html>");
    const ConversionResult result = ConvertFromHTML(path("page.html"), path("page.txt"));
    EXPECT_TRUE(result.written);
    EXPECT_FALSE(result.tooLong);
    EXPECT_TRUE(result.error.isEmpty());
    EXPECT_EQ(readBytes(path("page.txt")),
              QByteArray("Chapter One\r\nIt was a dark night.\r\n    \r\nCaf\xC3\xA9 &amp; "
                         "tea\r\n<div\r\nclass=\"x\">End</div>\r\n"));
}

// Read as a web page, a markup book loses its head, styles and scripts, gets its character
// references decoded, and keeps line breaks, paragraphs and table cells apart, whatever the
// lines of its file; the tag rule reads the same file line by line as always.
TEST_F(ConvertFromHTMLTest, AsAWebPage) {
    struct Reading {
        explicit Reading(MarkupReading r) { setMarkupReading(r); }
        ~Reading() { setMarkupReading(MarkupReading::TagRule); }
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;
    };
    writeBytes(path("page.html"),
               "<!DOCTYPE html>\n<html><head><title>Title</title>\n<style>p { color: red "
               "}</style><script>var a = \"<p>no</p>\";</script></head><body>\n"
               "<h1>Chapter\nOne</h1><p>It was a <i>dark</i> night.<br>The end &amp; more "
               "&#8212; caf&eacute;.</p>\n<table><tr><td>one</td><td>two</td></tr>"
               "<tr><td>three</td><td>four</td></tr></table>\n</body></html>\n");
    {
        const Reading web(MarkupReading::WebPage);
        EXPECT_EQ(markupReading(), MarkupReading::WebPage);
        const ConversionResult result = ConvertFromHTML(path("page.html"), path("page.txt"));
        EXPECT_TRUE(result.written);
        EXPECT_EQ(result.linesRead, 7);
        EXPECT_EQ(QString::fromUtf8(readBytes(path("page.txt"))),
                  s("Chapter One\r\n\r\nIt was a dark night.\r\nThe end & more \u2014 "
                    "caf\u00e9.\r\n\r\none\ttwo\r\nthree\tfour\r\n"));
        // A file that is no text is refused the same way.
        writeBytes(path("binary.html"), QByteArray("\x00\x01\x02<p>x</p>", 11));
        EXPECT_FALSE(ConvertFromHTML(path("binary.html"), path("binary.txt")).written);
    }
    EXPECT_EQ(markupReading(), MarkupReading::TagRule);
    ASSERT_TRUE(ConvertFromHTML(path("page.html"), path("page.txt")).written);
    EXPECT_TRUE(readBytes(path("page.txt")).contains("p { color: red }"));
}

TEST_F(ConvertFromHTMLTest, WindowsCodePageSourceBecomesUtf8) {
    writeBytes(path("old.htm"), "<p>\x93Quoted\x94 \x96 caf\xE9</p>\r\n");
    ASSERT_TRUE(ConvertFromHTML(path("old.htm"), path("old.txt")).written);
    EXPECT_EQ(readBytes(path("old.txt")),
              QByteArray("\xE2\x80\x9CQuoted\xE2\x80\x9D \xE2\x80\x93 caf\xC3\xA9\r\n"));
}

TEST_F(ConvertFromHTMLTest, LineLimit) {
    for (const int lines : {MaxMarkupLines, MaxMarkupLines + 1}) {
        SCOPED_TRACE(lines);
        QByteArray source;
        for (int i = 1; i <= lines; ++i)
            source += "<p>" + QByteArray::number(i) + "</p>\r\n";
        writeBytes(path("long.html"), source);
        const ConversionResult result = ConvertFromHTML(path("long.html"), path("long.txt"));
        EXPECT_TRUE(result.written);
        EXPECT_EQ(result.tooLong, lines > MaxMarkupLines);
        EXPECT_EQ(result.linesRead, MaxMarkupLines);
        const QByteArray text = readBytes(path("long.txt"));
        EXPECT_EQ(text.count("\r\n"), MaxMarkupLines);
        EXPECT_TRUE(text.endsWith("\r\n32767\r\n"));
    }
    // Without a final line break the last line still counts.
    QByteArray source;
    for (int i = 1; i <= MaxMarkupLines; ++i)
        source += "x\n";
    writeBytes(path("edge.html"), source + "last");
    EXPECT_TRUE(ConvertFromHTML(path("edge.html"), path("edge.txt")).tooLong);
    writeBytes(path("edge.html"), source);
    EXPECT_FALSE(ConvertFromHTML(path("edge.html"), path("edge.txt")).tooLong);
}

TEST_F(ConvertFromHTMLTest, EmptySourceGivesEmptyTarget) {
    writeBytes(path("empty.html"), "");
    writeBytes(path("tags.html"), "<html>\r\n\r\n<br>\r\n</html>\r\n");
    for (const char* name : {"empty", "tags"}) {
        SCOPED_TRACE(name);
        const QString source = path(name) + QLatin1String(".html");
        const QString target = path(name) + QLatin1String(".txt");
        const ConversionResult result = ConvertFromHTML(source, target);
        EXPECT_TRUE(result.written);
        EXPECT_TRUE(QFile::exists(target));
        EXPECT_EQ(readBytes(target), QByteArray());
    }
}

TEST_F(ConvertFromHTMLTest, ReplacesAnEarlierTarget) {
    writeBytes(path("story.txt"), "an earlier, much longer conversion of another story\r\n");
    writeBytes(path("story.html"), "<p>New</p>");
    ASSERT_TRUE(ConvertFromHTML(path("story.html"), path("story.txt")).written);
    EXPECT_EQ(readBytes(path("story.txt")), QByteArray("New\r\n"));
    // Nothing of the write is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(ConvertFromHTMLTest, FailuresAreReportedAndLeaveTheTargetAlone) {
    writeBytes(path("story.html"), "<p>Text</p>");
    // No book directory.
    ConversionResult result = ConvertFromHTML(path("story.html"), path("nobooks/story.txt"));
    EXPECT_FALSE(result.written);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_FALSE(QFile::exists(path("nobooks/story.txt")));
    // The target name is taken by a directory.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.txt")));
    result = ConvertFromHTML(path("story.html"), path("taken.txt"));
    EXPECT_FALSE(result.written);
    EXPECT_FALSE(result.error.isEmpty());
    // A missing source and a binary source write nothing.
    writeBytes(path("old.txt"), "kept\r\n");
    result = ConvertFromHTML(path("missing.html"), path("old.txt"));
    EXPECT_FALSE(result.written);
    EXPECT_FALSE(result.error.isEmpty());
    writeBytes(path("binary.html"), QByteArray("<p>\0\1\2\3</p>", 11));
    result = ConvertFromHTML(path("binary.html"), path("old.txt"));
    EXPECT_FALSE(result.written);
    EXPECT_FALSE(result.error.isEmpty());
    // A file too large to hold in memory (a sparse file: it takes no room on the disk).
    {
        QFile huge(path("huge.html"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(MaxMarkupBytes + 1));
    }
    result = ConvertFromHTML(path("huge.html"), path("old.txt"));
    EXPECT_FALSE(result.written);
    EXPECT_FALSE(result.error.isEmpty());
    // A link to a device reports no size and would give bytes without end.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path("zero.html")));
    result = ConvertFromHTML(path("zero.html"), path("old.txt"));
    EXPECT_FALSE(result.written);
    EXPECT_EQ(result.error, path("zero.html") +
                                QStringLiteral(": it is not a regular file (a pipe or a device)"));
    EXPECT_EQ(readBytes(path("old.txt")), QByteArray("kept\r\n"));
}
