// The two command-line tools run the reader's own engine.

#include "support/EpubMaker.h"
#include "support/TestFiles.h"
#include "support/ToolRun.h"
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
ToolRun run(const char* tool, const QStringList& args) {
    return runTool(tool, args);
}
} // namespace

// Writes small books into a temporary directory, runs the text tool on each as a separate command
// and compares exit status, stdout and stderr byte for byte. Success is status 0 with the text on
// stdout; a refused book is status 1 with the reason on stderr.
TEST(Tools, TextPrintsWhatTheReaderHolds) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray bytes;
        QByteArray text;
    };
    // Line ends differ by kind: the plain text file keeps its bare \n, while the RTF paragraph
    // break and the markup lines come out as \r\n. In the RTF the space after \par ends the
    // control word and is not text, so "\par Two" gives "Two" without a leading space. In the
    // markup the comment and the blank lines around it leave no empty line between "One two" and
    // "three".
    const Case cases[] = {
        {"a.txt", "caf\xe9 au lait\n", "caf\xc3\xa9 au lait\n"}, // Windows-1252 in, UTF-8 out
        {"b.rtf", "{\\rtf1\\ansi One\\par Two}", "One\r\nTwo"},
        {"c.htm", "<p>One <i>two</i></p>\n<!-- x -->\n\nthree\n", "One two\r\nthree\r\n"},
    };
    for (const Case& c : cases) {
        // The same expectations run for each row, so the trace is what tells which file failed.
        SCOPED_TRACE(c.name);
        const ToolRun r =
            run(FOLVANE_TEXT_TOOL, {writeIn(dir, QString::fromLatin1(c.name), c.bytes)});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.text);
    }
    const QString epub = dir.path() + QStringLiteral("/d.epub");
    // writeZip returns an empty string on success and a reason otherwise; the assertion stops the
    // test here because the later runs read this file.
    ASSERT_EQ(writeZip(epub, simpleEpub({"<p>One <i>two</i></p>", "<p>three</p>"})), QString());
    const ToolRun book = run(FOLVANE_TEXT_TOOL, {epub});
    EXPECT_EQ(book.status, 0);
    // The two strings given to simpleEpub come out with one blank line between them, and the
    // inline tags vanish without adding a space.
    EXPECT_EQ(book.out, QByteArray("One two\r\n\r\nthree\r\n"));
    // One byte under an .epub name: the file exists and can be read, so the refusal comes from its
    // content.
    const ToolRun notEpub = run(FOLVANE_TEXT_TOOL, {writeIn(dir, QStringLiteral("e.epub"), "x")});
    EXPECT_EQ(notEpub.status, 1);
    // The path is expected in the file system's own encoding, as encodeName gives it, followed by
    // the reason and a single newline.
    EXPECT_EQ(notEpub.err, "folvane-text: " + QFile::encodeName(dir.path()) +
                               "/e.epub: it is not a ZIP archive, which every EPUB book is\n");

    // --language: the language the book names, an empty line when it names none.
    const QString german = dir.path() + QStringLiteral("/g.epub");
    ASSERT_EQ(writeZip(german, simpleEpub({"<p>Eins</p>"}, "<dc:language>de-CH</dc:language>")),
              QString());
    const ToolRun language = run(FOLVANE_TEXT_TOOL, {QStringLiteral("--language"), german});
    EXPECT_EQ(language.status, 0);
    EXPECT_EQ(language.out, QByteArray("de-CH\n"));
    EXPECT_EQ(run(FOLVANE_TEXT_TOOL, {QStringLiteral("--language"), epub}).out, QByteArray("\n"));
    // The usage line offers --look and --language as alternatives, so giving both is refused even
    // though the book itself is good.
    EXPECT_EQ(run(FOLVANE_TEXT_TOOL, {QStringLiteral("--language"), QStringLiteral("--look"), epub})
                  .status,
              1);

    const ToolRun missing = run(FOLVANE_TEXT_TOOL, {dir.path() + QStringLiteral("/none.txt")});
    EXPECT_EQ(missing.status, 1);
    // A failed run leaves stdout empty, so a caller that pipes the text never takes a message for
    // book text.
    EXPECT_TRUE(missing.out.isEmpty());
    // One newline means one line of reason; its wording is left open here.
    EXPECT_EQ(missing.err.count('\n'), 1);
}

// --web-page reads a markup book as the reader's "Read markup books as web pages" does, in
// folvane-text and in the tools that cut pages; a book of another kind is read as always.
TEST(Tools, WebPageReadsMarkupAsAWebPage) {
    QTemporaryDir dir;
    const QString page = writeIn(dir, QStringLiteral("p.html"),
                                 "<html><head><style>b { x }</style></head><body>\n<p>One "
                                 "&amp; <i>two</i><br>three</p><p>four</p></body></html>\n");
    // Shared by the text tool and the page tool below, so both are held to the same reading: the
    // style's content is gone, &amp; is decoded, <br> ends a line and a blank line parts the
    // paragraphs.
    const QByteArray asWebPage("One & two\r\nthree\r\n\r\nfour\r\n");
    const ToolRun web = run(FOLVANE_TEXT_TOOL, {QStringLiteral("--web-page"), page});
    EXPECT_EQ(web.status, 0) << web.err.toStdString();
    EXPECT_EQ(web.out, asWebPage);
    const ToolRun tagRule = run(FOLVANE_TEXT_TOOL, {page});
    // Without the option only the tags go: the style's text stays, &amp; stays as written, and
    // with <br> and </p> removed "two", "three" and "four" run together. The one line break
    // between them is the newline after <body>.
    EXPECT_EQ(tagRule.out, QByteArray("b { x }\r\nOne &amp; twothreefour\r\n"));
    const QString plain = writeIn(dir, QStringLiteral("q.txt"), "<p>as &amp; is</p>");
    // The option stands after the book here and before it above; both orders are accepted.
    EXPECT_EQ(run(FOLVANE_TEXT_TOOL, {plain, QStringLiteral("--web-page")}).out,
              QByteArray("<p>as &amp; is</p>"));
    // With no book at all the tool prints its bare usage line, without the "folvane-text: " prefix
    // that its reasons carry.
    const ToolRun usage = run(FOLVANE_TEXT_TOOL, {QStringLiteral("--web-page")});
    EXPECT_EQ(usage.status, 1);
    EXPECT_EQ(usage.err,
              QByteArray("usage: folvane-text [--web-page] [--look | --language] BOOK\n"));

    const ToolRun pages =
        run(FOLVANE_PAGES_TOOL,
            {page, QStringLiteral("--width"), QStringLiteral("300"), QStringLiteral("--height"),
             QStringLiteral("400"), QStringLiteral("--font"), QStringLiteral("DejaVu Sans"),
             QStringLiteral("--size"), QStringLiteral("10"), QStringLiteral("--web-page")});
    ASSERT_EQ(pages.status, 0) << pages.err.toStdString();
    // The page tool writes one JSON object per line, so the first line alone is the first page.
    const QJsonObject first = QJsonDocument::fromJson(pages.out.split('\n').first()).object();
    // A page string opens with a line break before the book's text and has more after it, hence a
    // prefix test rather than equality.
    EXPECT_TRUE(first.value(QStringLiteral("text"))
                    .toString()
                    .startsWith(QStringLiteral("\r\n") + QString::fromUtf8(asWebPage)));
}

TEST(Tools, PagesPrintsEveryPageString) {
    QTemporaryDir dir;
    QByteArray text;
    // The quotes and the tab must be escaped in JSON, and 300 lines are enough to fill several
    // pages at this size.
    for (int i = 0; i < 300; ++i)
        text += "A line of the book, \"quoted\" and\ttabbed.\n";
    const QString book = writeIn(dir, QStringLiteral("b.txt"), text);
    const ToolRun r =
        run(FOLVANE_PAGES_TOOL,
            {book, QStringLiteral("--width"), QStringLiteral("300"), QStringLiteral("--height"),
             QStringLiteral("400"), QStringLiteral("--font"), QStringLiteral("DejaVu Sans"),
             QStringLiteral("--size"), QStringLiteral("10")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // Trimming drops the final newline; otherwise the split would end in an empty entry and
    // lines.last() would not be the closing summary.
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    ASSERT_GT(lines.size(), 3);
    QString joined;
    // Stops one short of the end, because the last line is the summary and not a page.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QJsonObject o = QJsonDocument::fromJson(lines[i]).object();
        // Pages count from 1 while the list counts from 0. toInt gives 0 for a missing key, which
        // no page number equals, so an absent "page" fails too.
        EXPECT_EQ(o.value(QStringLiteral("page")).toInt(), i + 1);
        const QString page = o.value(QStringLiteral("text")).toString();
        // Each page string ends with its own number, so the joined text has these numbers between
        // the pages.
        EXPECT_TRUE(page.endsWith(QString::number(i + 1)));
        joined += page;
    }
    const QJsonObject last = QJsonDocument::fromJson(lines.last()).object();
    // With 5 lines of output, 4 are pages and the summary must say 4.
    EXPECT_EQ(last.value(QStringLiteral("pages")).toInt(), lines.size() - 1);
    EXPECT_GT(last.value(QStringLiteral("lines_per_page")).toInt(), 2);
    EXPECT_TRUE(joined.contains(QStringLiteral("\"quoted\" and\ttabbed.")));

    const ToolRun bad =
        run(FOLVANE_PAGES_TOOL, {book, QStringLiteral("--width"), QStringLiteral("x")});
    EXPECT_EQ(bad.status, 1);
}

// Every tool answers --help with its usage line on stdout and --version with Folvane's
// version, anywhere among its arguments, and exits with 0; an option it does not know is
// named in its one line of reason. A value that looks like --help is still a value.
TEST(Tools, EveryToolAnswersHelpAndVersion) {
    QTemporaryDir dir;
    const QString book = writeIn(dir, QStringLiteral("b.txt"), "The cat sat.\n");
    const QStringList box = {QStringLiteral("--width"),  QStringLiteral("300"),
                             QStringLiteral("--height"), QStringLiteral("200"),
                             QStringLiteral("--font"),   QStringLiteral("DejaVu Sans"),
                             QStringLiteral("--size"),   QStringLiteral("10")};
    struct Case {
        const char* tool;
        const char* name;
        const char* usage;
    };
    const Case cases[] = {
        {FOLVANE_TEXT_TOOL, "folvane-text",
         "usage: folvane-text [--web-page] [--look | --language] BOOK"},
        {FOLVANE_PAGES_TOOL, "folvane-pages",
         "usage: folvane-pages BOOK --width PX --height PX --font NAME --size PT [--web-page] "
         "[--look]"},
        {FOLVANE_INDEX_TOOL, "folvane-index",
         "usage: folvane-index BOOK --width PX --height PX --font NAME --size PT [--web-page] "
         "[--look] WORD..."},
        {FOLVANE_FIND_TOOL, "folvane-find",
         "usage: folvane-find BOOK --width PX --height PX --font NAME --size PT "
         "[--match-case] [--match-accents] [--web-page] [--look] PHRASE"},
        {FOLVANE_CONTENTS_TOOL, "folvane-contents",
         "usage: folvane-contents BOOK --width PX --height PX --font NAME --size PT [--web-page] "
         "[--look]"},
        {FOLVANE_HIGHLIGHTS_TOOL, "folvane-highlights",
         "usage: folvane-highlights [--web-page] DIR BOOK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second form puts a readable book first: the question still wins over processing it.
        for (const QStringList& args :
             {QStringList{QStringLiteral("--help")}, QStringList{book, QStringLiteral("--help")}}) {
            const ToolRun help = runTool(c.tool, args);
            EXPECT_EQ(help.status, 0);
            EXPECT_TRUE(help.out.startsWith(QByteArray(c.usage) + "\n\n"))
                << help.out.toStdString();
            EXPECT_TRUE(help.out.contains("--version")); // the options are listed
            EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();
        }
        const ToolRun version = runTool(c.tool, {QStringLiteral("--version")});
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.out, QByteArray(c.name) + " (Folvane) 2.0\n");
        EXPECT_TRUE(version.err.isEmpty());

        // The options that most of these tools require are absent as well, yet the unknown option
        // is the reason given.
        const ToolRun unknown =
            runTool(c.tool, {book, QStringLiteral("--colour"), QStringLiteral("red")});
        EXPECT_EQ(unknown.status, 1);
        EXPECT_TRUE(unknown.out.isEmpty());
        EXPECT_EQ(unknown.err, QByteArray(c.name) + ": unknown option --colour; " + c.usage + "\n");
        // With nothing after it, the unknown option must give the same reason, not a complaint
        // about a missing value.
        const ToolRun last = runTool(c.tool, {book, QStringLiteral("--colour")});
        EXPECT_EQ(last.status, 1);
        EXPECT_EQ(last.err, QByteArray(c.name) + ": unknown option --colour; " + c.usage + "\n");
    }
    // --help as the font's name is the font's name, not a question: the pages are cut.
    QStringList fontHelp = {book};
    fontHelp << box;
    // Replaces the value that follows --font, so the list still has a complete set of options.
    fontHelp[fontHelp.indexOf(QStringLiteral("DejaVu Sans"))] = QStringLiteral("--help");
    const ToolRun cut = runTool(FOLVANE_PAGES_TOOL, fontHelp);
    EXPECT_EQ(cut.status, 0) << cut.err.toStdString();
    EXPECT_TRUE(cut.out.contains("\"pages\": 1")) << cut.out.toStdString();
}
