// The look the XHTML reader hands on with the text: by the elements, by the style attributes
// and by the book's own style sheet; and an EPUB or Kindle book's look as its converter
// gives it, over the same text as before.
#include "formats/epub/EpubConversion.h"
#include "formats/html/StyleSheet.h"
#include "formats/html/XhtmlText.h"
#include "formats/mobi/MobiConversion.h"
#include "support/EpubMaker.h"
#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The runs as "c STYLE: TEXT" and "p STYLE: TEXT", in order, line ends shown as "|".
std::vector<std::string> described(const QString& text, const BookLook& look) {
    std::vector<std::string> out;
    // Start and length are offsets into the text with its two-character line ends, so the piece is
    // cut first and its line ends replaced afterwards.
    const auto piece = [&text](qsizetype start, qsizetype length) {
        QString s = text.mid(start, length);
        s.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
        return s.toStdString();
    };
    for (const CharacterRun& r : look.characters)
        out.push_back("c " + characterStyleName(r.style).toStdString() + ": " +
                      piece(r.start, r.length));
    for (const ParagraphRun& r : look.paragraphs)
        out.push_back("p " + paragraphStyleName(r.style).toStdString() + ": " +
                      piece(r.start, r.length));
    return out;
}

// A closing "|" in the result is the text's last line end, so the expected texts also check how a
// text ends.
std::string shown(const QString& text) {
    QString s = text;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
    return s.toStdString();
}

// One construct with its expected text and runs. The runs are written as described() gives them:
// all character runs first, then the paragraph runs.
struct LookCase {
    const char* name;
    const char* css;      // the book's style sheet
    const char* document; // a whole document when it starts with "<", else a body
    const char* text;     // the text, as the reader gave it before it gave a look
    std::vector<std::string> runs;
};

// Equal styles parted by just a blank make one run, as in "Strong b", but a comma parts them. In
// preformatted text the monospace runs stop at each line end while the paragraph run spans the
// lines. A left margin of 2em indents, 0.2em does not. Headings below the third level count as
// heading3, and h6 stays so even when the sheet centres it. Rules under "@media print" do not
// apply, so "Sc" is not bold. The blank put before the number 10 stays outside the italics.
const LookCase Cases[] = {
    {"emphasis",
     "",
     "<p>An <em>em</em>, <i>i</i> and <cite>a cite</cite>.</p>",
     "An em, i and a cite.|",
     {"c italic: em", "c italic: i", "c italic: a cite"}},
    {"strong runs on across a blank",
     "",
     "<p><strong>Strong</strong> <b>b</b> not</p>",
     "Strong b not|",
     {"c bold: Strong b"}},
    {"both",
     "",
     "<p><b>bold <i>both</i></b></p>",
     "bold both|",
     {"c bold: bold", "c italic+bold: both"}},
    {"monospace",
     "",
     "<p>Run <code>ls</code>, <tt>tt</tt>, <kbd>k</kbd>, <samp>s</samp>.</p>",
     "Run ls, tt, k, s.|",
     {"c monospace: ls", "c monospace: tt", "c monospace: k", "c monospace: s"}},
    {"preformatted",
     "",
     "<p>Before</p><pre>line one\n  two</pre>",
     "Before||line one|  two|",
     {"c monospace: line one", "c monospace:   two", "p preformatted: line one|  two"}},
    {"sub and superscripts",
     "",
     "<p>H<sub>2</sub>O and x<sup>2</sup></p>",
     "H2O and x2|",
     {"c subscript: 2", "c superscript: 2"}},
    {"headings",
     "",
     "<h1>One</h1><h2>Two <em>it</em></h2><h3>Three</h3><h5>Five</h5>",
     "One||Two it||Three||Five|",
     {"c italic: it", "p heading1: One", "p heading2: Two it", "p heading3: Three",
      "p heading3: Five"}},
    {"block quote",
     "",
     "<p>x</p><blockquote><p>Quoted</p><p>More</p></blockquote><p>y</p>",
     "x||Quoted||More||y|",
     {"p indented: Quoted", "p indented: More"}},
    {"centre and break",
     "",
     "<center>* * *</center><p align=\"right\">a<br/>b</p>",
     "* * *||a|b|",
     {"p centred: * * *", "p right: a|b"}},
    {"style attributes",
     "",
     "<p style=\"text-align: right\">R</p><p style=\"margin-left:2em\">In <span "
     "style=\"font-style:italic\">it</span> <span style=\"font-weight: 700\">bd</span> <span "
     "style=\"font-variant: small-caps\">sc</span></p><p style=\"margin-left: 0.2em\">flat</p>",
     "R||In it bd sc||flat|",
     {"c italic: it", "c bold: bd", "c smallcaps: sc", "p right: R", "p indented: In it bd sc"}},
    {"classes of the style sheet",
     "/* the book's */ p.poem { margin-left: 2em } .sc{font-variant:small-caps} "
     ".c, h6 { text-align: center !important } em.plain { font-style: normal }"
     "@media print { .sc { font-weight: bold } } @import url(\"a.css\");",
     "<p class=\"poem\">Verse</p><p class=\"x c\">Mid <span class=\"sc\">Sc</span></p>"
     "<p><em class=\"plain\">upright</em> <em>it</em></p><h6>six</h6>",
     "Verse||Mid Sc||upright it||six|",
     {"c smallcaps: Sc", "c italic: it", "p indented: Verse", "p centred: Mid Sc",
      "p heading3: six"}},
    {"selectors and properties it does not know",
     "div > p, p:first-child, #id, [a] "
     "{ font-style: italic } .x { color: red; font-style: italic; float: left }",
     "<div><p class=\"x\">one</p><p>two</p></div>",
     "one||two|",
     {"c italic: one"}},
    {"a number set apart after italics",
     "",
     "<p><i>Hofgarten,</i><span>10</span> <span>20</span><i>And</i></p>",
     "Hofgarten, 10 20 And|",
     {"c italic: Hofgarten,", "c italic: And"}},
    {"tag soup",
     "",
     "<html><body><p>a <i>b<p class=x>c</i> <center>d</body>",
     "a b||c|d|",
     {"c italic: b", "c italic: c", "p centred: d"}},
};

TEST(XhtmlLook, EachConstructGivesItsRunsOverTheSameText) {
    for (const LookCase& c : Cases) {
        SCOPED_TRACE(c.name);
        StyleSheet sheet;
        // The sheet is filled before the document is read, because the reader looks the styles up
        // as it goes through the elements. In most cases it is empty and the elements alone
        // decide.
        sheet.add(QString::fromUtf8(c.css));
        const QByteArray doc(c.document);
        TextSink sink;
        // Only a document that opens with an html tag is read as it stands, which keeps the tag
        // soup broken; all others are wrapped as a body.
        AppendXhtmlText(doc.startsWith('<') && doc.startsWith("<html") ? doc : xhtmlDocument(doc),
                        sink, &sheet);
        BookLook look;
        // One call hands over both the text and the look, so the offsets belong to exactly this
        // text.
        const QString text = sink.take(&look);
        EXPECT_EQ(shown(text), c.text);
        EXPECT_EQ(validLook(look, text.size()), look) << "runs that do not hold";
        EXPECT_EQ(described(text, look), c.runs);
    }
}

TEST(XhtmlLook, AHugeOrDeepStyleSheetCostsOneReading) {
    // Ten thousand unknown selectors, a rule that never closes, and braces nested deep:
    // read once, kept where they mean something.
    QString css;
    // Each rule sets italics for two selectors the sheet does not support. Were one cut down to
    // its plain "p", every paragraph would turn italic, which the lookup of class "x" below would
    // show.
    for (int i = 0; i < 10000; ++i)
        css += QStringLiteral("div#x%1 > p:hover, a[href] { font-style: italic }\n").arg(i);
    // The one useful rule stands after all the unknown ones and before the open braces, so it must
    // survive both.
    css += QStringLiteral(".i { font-style: italic }") + QString(100000, QLatin1Char('{'));
    StyleSheet sheet;
    sheet.add(css);
    // Class "i" takes its italics from that rule; class "x" matches nothing and must set no
    // character style.
    EXPECT_EQ(sheet.lookOf(u"p", u"i").characterOn, CharacterStyle::Italic);
    EXPECT_EQ(sheet.lookOf(u"p", u"x").characterOn, 0);
    // Past its cap a sheet reads no further.
    StyleSheet capped;
    // The blanks use up the whole allowance without giving a rule. The second add() then has
    // nothing left, so the cap counts over all calls on a sheet and not for each one.
    capped.add(QString(StyleSheet::MaxChars, QLatin1Char(' ')));
    capped.add(QStringLiteral(".late { font-weight: bold }"));
    EXPECT_TRUE(capped.empty());
}

TEST(XhtmlLook, DeeplyNestedElementsKeepTheirLook) {
    QByteArray body = "<p><i>";
    // The spans have no style of their own, so the italics of the outer element must carry through
    // 5000 levels and still come out as one run. They end before the blank that leads to "after".
    for (int i = 0; i < 5000; ++i)
        body += "<span>";
    body += "deep";
    for (int i = 0; i < 5000; ++i)
        body += "</span>";
    body += "</i> after</p>";
    BookLook look;
    const QString text = XhtmlToText(xhtmlDocument(body), &look);
    EXPECT_EQ(shown(text), "deep after|");
    EXPECT_EQ(described(text, look), std::vector<std::string>{"c italic: deep"});
}

TEST(XhtmlLook, AnEpubBookTakesItsLinkedStyleSheetsAndKeepsItsTextAndContents) {
    std::vector<ZipFile> files = epubFrame(QStringLiteral("OPS/book.opf"));
    // The classes mean nothing without the style sheet: the indent and the second italics can only
    // come from it. The heading needs no rule.
    files.push_back({QStringLiteral("OPS/1.xhtml"),
                     xhtmlDocument("<h1 class=\"t\">Chapter</h1><p class=\"ep\">Quoted line</p>"
                                   "<p>Text <span class=\"em\">said</span>.</p>")});
    files.push_back({QStringLiteral("OPS/css/style.css"),
                     ".ep { margin-left: 3em; } .em { font-style: italic }"});
    // The hrefs are relative to the package file's folder, so "css/style.css" names the entry
    // OPS/css/style.css added above.
    files.push_back(
        {QStringLiteral("OPS/book.opf"),
         packageDocument("<dc:title>The Title</dc:title>",
                         "<item id=\"d1\" href=\"1.xhtml\" media-type=\"application/xhtml+xml\"/>"
                         "<item id=\"s\" href=\"css/style.css\" media-type=\"text/css\"/>",
                         "<itemref idref=\"d1\"/>")});
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/book.epub");
    ASSERT_EQ(writeZip(path, files), QString());
    const ConvertedBook book = ConvertFromEpub(readBytes(path));
    ASSERT_TRUE(book.ok()) << book.failure.toStdString();
    // The title goes before the text: the runs move with it.
    EXPECT_EQ(shown(book.text), "The Title||Chapter||Quoted line||Text said.|");
    // "The Title" and two line ends take 9 + 4 = 13 characters, so the heading that began the
    // document now starts at 13. Runs left at their old offsets would cut out the wrong words
    // here.
    EXPECT_EQ(described(book.text, book.look),
              (std::vector<std::string>{"c italic: said", "p heading1: Chapter",
                                        "p indented: Quoted line"}));
}

TEST(XhtmlLook, KindleBooksGiveTheirLookAndTheSameTextAsBefore) {
    // The texts as the reader gave them before it gave a look.
    const struct {
        // The hash covers the whole text, so one changed blank or line end fails the test. A
        // wanted change in the converter's text needs new hashes here.
        const char* file;
        const char* sha1;
    } books[] = {{"tale.mobi", "e709a400f1ff0474955d18fa901a13b8524de1df"},
                 {"tale.azw3", "f8f15d061762bf54485e13b51704f3a8f0f67f58"}};
    for (const auto& b : books) {
        SCOPED_TRACE(b.file);
        // The data folder is a macro joined to the literal at compile time, so the build must
        // define it as a quoted string.
        const ConvertedBook book = ConvertFromMobi(
            readBytes(QStringLiteral(FOLVANE_TEST_DATA "/kindle/") + QLatin1String(b.file)));
        ASSERT_TRUE(book.ok()) << book.failure.toStdString();
        EXPECT_EQ(QCryptographicHash::hash(book.text.toUtf8(), QCryptographicHash::Sha1).toHex(),
                  QByteArray(b.sha1));
        const std::vector<std::string> runs = described(book.text, book.look);
        // Only the presence of these two runs is asked for, not their place or number, since the
        // books' full lists of runs are not written out here.
        for (const char* run : {"c italic: italic", "c bold: bold"})
            EXPECT_NE(std::find(runs.begin(), runs.end(), run), runs.end()) << run;
        EXPECT_EQ(validLook(book.look, book.text.size()), book.look);
    }
}

} // namespace
