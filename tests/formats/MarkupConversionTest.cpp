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

// The text of a markup file: its converted lines that are not empty, each ending in CR LF.
TEST(ConvertFromHTML, TheTextLinesWithCrLf) {
    const ConvertedBook book =
        ConvertFromHTML("<!DOCTYPE html>\n<html><body>\r\n<h1>Chapter One</h1>\r\n\r\n<p>It was a "
                        "<i>dark</i> night.</p>\r\n<br>\n    \n<!-- note -->\n<p>Caf\xC3\xA9 &amp; "
                        "tea</p>\r<div\nclass=\"x\">End</div>\n</body></html>");
    EXPECT_TRUE(book.ok());
    EXPECT_FALSE(book.tooLong);
    EXPECT_EQ(book.text, s("Chapter One\r\nIt was a dark night.\r\n    \r\nCaf\xC3\xA9 &amp; "
                           "tea\r\n<div\r\nclass=\"x\">End</div>\r\n"));
    // A Windows code page is decoded as a plain book's is.
    EXPECT_EQ(ConvertFromHTML("<p>\x93Quoted\x94 \x96 caf\xE9</p>\r\n").text,
              s("\xE2\x80\x9CQuoted\xE2\x80\x9D \xE2\x80\x93 caf\xC3\xA9\r\n"));
    // An empty source, or one of tags only, is an empty text, not a failure.
    for (const QByteArray& empty :
         {QByteArray(), QByteArray("<html>\r\n\r\n<br>\r\n</html>\r\n")}) {
        const ConvertedBook none = ConvertFromHTML(empty);
        EXPECT_TRUE(none.ok());
        EXPECT_EQ(none.text, QString());
    }
    // Bytes that are no text are refused.
    EXPECT_EQ(ConvertFromHTML(QByteArray("<p>\0\1\2\3</p>", 11)).failure,
              s("the file does not hold text"));
}

// Read as a web page, a markup book loses its head, styles and scripts, gets its character
// references decoded, and keeps line breaks, paragraphs and table cells apart, whatever the
// lines of its file; the tag rule reads the same file line by line as always.
TEST(ConvertFromHTML, AsAWebPage) {
    struct Reading {
        explicit Reading(MarkupReading r) { setMarkupReading(r); }
        ~Reading() { setMarkupReading(MarkupReading::TagRule); }
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;
    };
    const QByteArray page =
        "<!DOCTYPE html>\n<html><head><title>Title</title>\n<style>p { color: red "
        "}</style><script>var a = \"<p>no</p>\";</script></head><body>\n"
        "<h1>Chapter\nOne</h1><p>It was a <i>dark</i> night.<br>The end &amp; more "
        "&#8212; caf&eacute;.</p>\n<table><tr><td>one</td><td>two</td></tr>"
        "<tr><td>three</td><td>four</td></tr></table>\n</body></html>\n";
    {
        const Reading web(MarkupReading::WebPage);
        EXPECT_EQ(markupReading(), MarkupReading::WebPage);
        const ConvertedBook book = ConvertFromHTML(page);
        EXPECT_TRUE(book.ok());
        EXPECT_EQ(book.text, s("Chapter One\r\n\r\nIt was a dark night.\r\nThe end & more \u2014 "
                               "caf\u00e9.\r\n\r\none\ttwo\r\nthree\tfour\r\n"));
        // A file that is no text is refused the same way.
        EXPECT_FALSE(ConvertFromHTML(QByteArray("\x00\x01\x02<p>x</p>", 11)).ok());
    }
    EXPECT_EQ(markupReading(), MarkupReading::TagRule);
    EXPECT_TRUE(ConvertFromHTML(page).text.contains(s("p { color: red }")));
}

TEST(ConvertFromHTML, LineLimit) {
    for (const int lines : {MaxMarkupLines, MaxMarkupLines + 1}) {
        SCOPED_TRACE(lines);
        QByteArray source;
        for (int i = 1; i <= lines; ++i)
            source += "<p>" + QByteArray::number(i) + "</p>\r\n";
        const ConvertedBook book = ConvertFromHTML(source);
        EXPECT_TRUE(book.ok());
        EXPECT_EQ(book.tooLong, lines > MaxMarkupLines);
        EXPECT_EQ(book.text.count(s("\r\n")), MaxMarkupLines);
        EXPECT_TRUE(book.text.endsWith(s("\r\n32767\r\n")));
    }
    // Without a final line break the last line still counts.
    QByteArray source;
    for (int i = 1; i <= MaxMarkupLines; ++i)
        source += "x\n";
    EXPECT_TRUE(ConvertFromHTML(source + "last").tooLong);
    EXPECT_FALSE(ConvertFromHTML(source).tooLong);
}
