// The text of one XHTML document of an e-book, read as XML and by the forgiving reader.
#include "formats/html/XhtmlText.h"
#include "formats/html/HtmlEntities.h"
#include "support/EpubMaker.h"

#include <gtest/gtest.h>

namespace {
QString s(const char* text) {
    return QString::fromUtf8(text);
}
} // namespace

TEST(XhtmlText, StructureGivesLinesAndParagraphsByBothReaders) {
    struct Case {
        const char* body;
        const char* text;
    };
    const Case cases[] = {
        {"<p>Hello <b>world</b>.</p><p>Second</p>", "Hello world.\r\n\r\nSecond\r\n"},
        {"<p>  a\n  b\t c  </p>\n\n<p>\n d</p>", "a b c\r\n\r\nd\r\n"},
        {"<h1>Title</h1>text after<h2>Sub <i>title</i></h2>",
         "Title\r\n\r\ntext after\r\n\r\nSub title\r\n"},
        {"<p>line one<br/>line two<br/><br/>after a gap<br/></p><p>next</p>",
         "line one\r\nline two\r\n\r\nafter a gap\r\n\r\nnext\r\n"},
        {"<ul><li>one</li><li>two <i>2</i></li></ul><p>after</p>", "one\r\ntwo 2\r\n\r\nafter\r\n"},
        {"<div>a</div><div>b<div>c</div></div><section>d</section>", "a\r\nb\r\nc\r\nd\r\n"},
        {"<table><tr><th>Name</th><th>Age</th></tr><tr><td> Ann </td><td>31</td></tr></table>"
         "<p>below</p>",
         "Name\tAge\r\nAnn\t31\r\n\r\nbelow\r\n"},
        {"<p>caf&#233; &amp; cr&#xE8;me br&#xfb;l&#xe9;e &lt;tag&gt; &quot;q&quot;</p>",
         "caf\xc3\xa9 & cr\xc3\xa8me br\xc3\xbbl\xc3\xa9"
         "e <tag> \"q\"\r\n"},
        {"<p>a&nbsp;b &eacute;t&eacute; &mdash; &hellip;</p>",
         "a\xc2\xa0"
         "b \xc3\xa9t\xc3\xa9 \xe2\x80\x94 \xe2\x80\xa6\r\n"},
        {"<p>See <img src=\"a.png\" alt=\"a map\"/> here<img src=\"b.png\"/>.</p>",
         "See a map here.\r\n"},
        {"<p>a<script type=\"text/javascript\">var x = 1;</script>b</p><style>p {}</style>",
         "ab\r\n"},
        {"<pre>\n  two  spaces\nnext</pre><p>x</p>", "  two  spaces\r\nnext\r\n\r\nx\r\n"},
        {"<p><span>a</span> <span>b</span><span>c</span></p>", "a bc\r\n"},
        {"<p>a</p><blockquote><p>quoted</p></blockquote><p>b</p>", "a\r\n\r\nquoted\r\n\r\nb\r\n"},
        {"<p>a<!-- <p>hidden</p> -->b<![CDATA[ <c> ]]></p>", "ab <c>\r\n"},
        {"", ""},
        {"<p> </p><div></div>", ""},
        // A number that an element holds alone, set beside a line of verse, does not run into
        // the line's text: a blank stands between them.
        {"<p>into the Hofgarten,<span class=\"linenum\">10</span></p>"
         "<p><span class=\"linenum\">20</span>And drank coffee</p>"
         "<p>a handful of dust.<span><a id=\"l30\">30</a></span>end<span>40</span>Begin "
         "lamp<span>50 </span></p>",
         "into the Hofgarten, 10\r\n\r\n20 And drank coffee\r\n\r\n"
         "a handful of dust. 30 end 40 Begin lamp 50\r\n"},
        {"<pre>Unreal City,<span>60</span>\n<span>61</span>Under  the fog</pre>",
         "Unreal City, 60\r\n61 Under  the fog\r\n"},
        // Words and numbers written across inline elements stay whole: parts of a word, a
        // formula, an exponent, a note mark, digits of one number, a number and the mark
        // that closes it.
        {"<p><b>W</b>ord <i>un</i>believable H<sub>2</sub>O x<sup>2</sup> Morning.<sup>"
         "<a href=\"#n\">1</a></sup> note<a href=\"#n2\">2</a> <span>1</span><span>2</span> "
         "(<span>3</span>) <b>4</b>. in 19<b>th</b> 5<i>%</i> 1<span>,</span>000</p>",
         "Word unbelievable H2O x2 Morning.1 note2 12 (3) 4. in 19th 5% 1,000\r\n"},
        // An image's alt text shows only when it describes the picture: not a file name, not
        // a bare word such as "cover", numbered or not. A picture drawn in SVG gives none of
        // the words it keeps for tools (its title and description).
        {"<p><img src=\"c.jpg\" alt=\"cover\"/></p><p><img alt=\"1125paperwhite3.jpg\"/></p>"
         "<div><img alt=\"Title Page\"/><img alt=\"IMAGE01\"/><img alt=\"figure 3\"/>"
         "<img alt=\"logo_2\"/><img alt=\"images/Photo.WEBP\"/><img alt=\" titlepage \"/>"
         "<img alt=\"Cover Image\"/><img alt=\" \"/><img/></div><p>A<img alt=\"picture\"/>B</p>"
         "<svg viewBox=\"0 0 10 10\"><title>1125paperwhite3.jpg</title><desc>cover</desc>"
         "<metadata><rdf>x</rdf></metadata><image href=\"1125paperwhite3.jpg\"/></svg>",
         "AB\r\n"},
        {"<p><img alt=\"A map of Moscow in 1812\"/></p><p><img alt=\"Cover of the first "
         "edition\"/></p><p><img alt=\"photo.jpg, taken in May\"/></p>"
         "<svg><text x=\"1\" y=\"5\">Drawn words</text></svg>",
         "A map of Moscow in 1812\r\n\r\nCover of the first edition\r\n\r\n"
         "photo.jpg, taken in May\r\n\r\nDrawn words\r\n"},
        // Hidden elements give no text, nor does anything inside them; aria-hidden hides
        // nothing on the page.
        {"<p>a<span hidden=\"\">secret</span>b<img hidden=\"\" alt=\"a map\"/></p>"
         "<div hidden=\"hidden\"><p>gone</p><div>deeper</div></div>"
         "<nav hidden=\"\"><ol><li><a href=\"#p1\">1</a></li><li>2</li></ol></nav>"
         "<p aria-hidden=\"true\">c</p>",
         "ab\r\n\r\nc\r\n"},
        {"<p style=\"color: red; DISPLAY : None ;margin:0\">x</p>"
         "<p>y<span style=\"display:none !important\">z</span></p>"
         "<div style=\"display:none\"><p>in</p><p>in</p></div>"
         "<p style=\"display: block\">shown</p><p style=\"x-display:none;content:'display:none'\">"
         "kept</p>",
         "y\r\n\r\nshown\r\n\r\nkept\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const QByteArray xml = xhtmlDocument(c.body);
        TextSink sink;
        EXPECT_TRUE(AppendXhtmlText(xml, sink)) << "well-formed";
        EXPECT_EQ(sink.finish(), s(c.text));
        // An element left open makes the document ill-formed: the forgiving reader must
        // come to the same text.
        const QByteArray broken = xhtmlDocument(QByteArray(c.body) + "<span>");
        TextSink soup;
        EXPECT_FALSE(AppendXhtmlText(broken, soup));
        EXPECT_EQ(soup.finish(), s(c.text));
    }
}

TEST(XhtmlText, TagSoupOfOldHtml) {
    struct Case {
        const char* document;
        const char* text;
    };
    const Case cases[] = {
        {"<html><head><title>T</title><style>p{}</style></head><body><p>One<br>Two &copy 2024 "
         "&amp; A&B</p><p>Unclosed<p>Next &#151; done</body></html>",
         "One\r\nTwo &copy 2024 & A&B\r\n\r\nUnclosed\r\n\r\nNext \xe2\x80\x94 done\r\n"},
        // A head that is never closed ends at the body; its meta tags give nothing.
        {"<head><title>x</title><meta charset=utf-8><link rel=x></link><body><p>Text</p>",
         "Text\r\n"},
        {"<P ALIGN=center>One<BR>Two</P><SCRIPT>if (a<b) x();</SCRIPT><IMG SRC=x ALT='A &amp; B'>",
         "One\r\nTwo\r\n\r\nA & B\r\n"},
        // Bytes in Windows-1252 are read as such.
        {"<p>caf\xe9 cr\xe8me</p><br>", "caf\xc3\xa9 cr\xc3\xa8me\r\n"},
        {"<p>a < b and c<d</p><p>x", "a < b and c\r\n\r\nx\r\n"},
        {"<p>cut off <b class=\"x", "cut off\r\n"},
        {"<p>text</p><!-- never closed <p>lost</p>", "text\r\n"},
        // A hidden element ends where a browser ends it: at its end tag, counted by name, or
        // where a paragraph or list item would end without one.
        {"<p hidden>gone<p>one<ul><li hidden>gone<li>two</ul><div><p hidden>gone</div>three "
         "<DIV HIDDEN><div>in</div>gone</DIV> <span style=display:none>gone</span> four "
         "<ol><li hidden>gone</ol>five",
         "one\r\n\r\ntwo\r\n\r\nthree four\r\n\r\nfive\r\n"},
        {"<p>kept</p><div hidden>never closed<p>lost", "kept\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        TextSink sink;
        EXPECT_FALSE(AppendXhtmlText(QByteArray(c.document), sink));
        EXPECT_EQ(sink.finish(), s(c.text));
    }
    // Binary bytes give no text at all.
    static const char binary[] = "\x00\x01\x02\x03<p>x\x00\x00\x05\x06";
    EXPECT_EQ(XhtmlToText(QByteArray(binary, sizeof binary - 1)), QString());
}

// The head, scripts and styles give no text, wherever they stand, in both readers.
TEST(XhtmlText, HeadScriptsAndStylesGiveNoText) {
    const QByteArray doc =
        "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Title</title>"
        "<style>p { color: red }</style><script>var a = 1;</script>stray words</head>"
        "<body><p>text<script>b();</script><style>.a{}</style></p></body></html>";
    TextSink sink;
    EXPECT_TRUE(AppendXhtmlText(doc, sink));
    EXPECT_EQ(sink.finish(), s("text\r\n"));
    TextSink soup;
    EXPECT_FALSE(AppendXhtmlText(doc + "<span>", soup));
    EXPECT_EQ(soup.finish(), s("text\r\n"));
}

TEST(XhtmlText, XhtmlOneWithItsDoctypeKnowsTheHtmlNames) {
    const QByteArray doc =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
        "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t</title></head><body>"
        "<p>&ldquo;Caf&eacute;&rdquo;&nbsp;&amp;&#8212;&unknownname;</p></body></html>";
    TextSink sink;
    AppendXhtmlText(doc, sink);
    EXPECT_EQ(sink.finish(), s("\xe2\x80\x9c"
                               "Caf\xc3\xa9\xe2\x80\x9d\xc2\xa0&\xe2\x80\x94\xef\xbf\xbd\r\n"));
}

TEST(XhtmlText, CharacterReferences) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"&#65;&#x42;&#X43;&#68", "ABCD"},
        {"&#0;|&#xD800;|&#1114112;|&#x110000;|&#99999999999999999999;",
         "\xef\xbf\xbd|\xef\xbf\xbd|\xef\xbf\xbd|\xef\xbf\xbd|\xef\xbf\xbd"},
        {"&#128;&#x99;&#129;", "\xe2\x82\xac\xe2\x84\xa2\xc2\x81"},
        {"&#x1F600;", "\xf0\x9f\x98\x80"},
        {"&unknown; & alone &#; &#x; &amp &", "\xef\xbf\xbd & alone &#; &#x; &amp &"},
        {"&lol9;|&x-y.z;|AT&T", "\xef\xbf\xbd|\xef\xbf\xbd|AT&T"},
        {"&Eacute;&eacute;&AElig;", "\xc3\x89\xc3\xa9\xc3\x86"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(DecodeCharacterReferences(s(c.in)), s(c.out));
    }
}

// A document with declarations of its own in its document type (an entity bomb, for one):
// neither reader shows the declarations, and an entity that is not expanded gives U+FFFD,
// never its name.
TEST(XhtmlText, AnInternalDocumentTypeSubsetIsNoText) {
    QByteArray bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE html [\n <!ENTITY lol \"lol\">\n";
    for (int i = 1; i <= 9; ++i) // each a tenfold the one before: 10^9 times "lol"
        bomb += "<!ENTITY lol" + QByteArray::number(i) + " \"" +
                ("&lol" + (i == 1 ? QByteArray() : QByteArray::number(i - 1)) + ";").repeated(10) +
                "\">\n";
    struct Case {
        const char* what;
        QByteArray document;
        bool xml; // read by the XML reader
        const char* text;
    };
    const Case cases[] = {
        {"a declared entity, expanded",
         "<!DOCTYPE html [ <!ENTITY who \"World\"> <!-- a ] and a > --> ]>"
         "<html><body><p>Hello &who;!</p></body></html>",
         true, "Hello World!\r\n"},
        {"an entity declared outside the document: never read, it gives nothing",
         "<!DOCTYPE html [ <!ENTITY ext SYSTEM \"file:///etc/passwd\"> ]>"
         "<html><body><p>a&ext;b</p></body></html>",
         true, "ab\r\n"},
        {"old HTML with declarations that hold \">\" and \"]\"",
         "<!DOCTYPE html [ <!ENTITY a \"x > ] y\"> <!-- ]> --> ]>"
         "<p>One &a; & two<br>three",
         false, "One \xef\xbf\xbd & two\r\nthree\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextSink sink;
        EXPECT_EQ(AppendXhtmlText(c.document, sink), c.xml);
        EXPECT_EQ(sink.finish(), s(c.text));
    }
    // The bomb: however it is read, the text is what the body says, with no markup and no
    // entity name in it.
    TextSink sink;
    AppendXhtmlText(bomb + "]>\n<html><body><p>Before &lol9; after</p></body></html>", sink);
    const QString text = sink.finish();
    EXPECT_TRUE(text.startsWith(u"Before ")) << text.toStdString();
    EXPECT_TRUE(text.endsWith(u" after\r\n")) << text.toStdString();
    EXPECT_FALSE(text.contains(u"]>") || text.contains(u"&") || text.contains(u"ENTITY"))
        << text.toStdString();
    EXPECT_LT(text.size(), 100'000);
}
