#include "formats/rtf/RtfReader.h"

#include "formats/RichTextControl.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

struct Case {
    const char* rtf;
    const char16_t* text; // the expected plain text
};

std::string shown(const QString& s) {
    return s.toStdString();
}

QString textOf(const QByteArray& rtf) {
    const std::optional<QString> text = rtfToPlainText(rtf);
    EXPECT_TRUE(text.has_value()) << rtf.constData();
    return text.value_or(QString());
}

void expectTexts(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtf);
        EXPECT_EQ(shown(textOf(QByteArray(c.rtf))), shown(QString::fromUtf16(c.text)));
    }
}

// A document with the given font table and body, in the Windows-1252 code page.
QByteArray withFonts(const char* fonts, const char* body) {
    return QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl") + fonts + "}" + body + "}";
}

} // namespace

// Rule 1: letters (at most 32), an optional signed number, and one space that belongs to
// the word; any other character after it is text.
TEST(RtfReader, ControlWordSyntax) {
    expectTexts({
        {"{\\rtf1 \\b bold\\b0  text}", u"bold text"},
        {"{\\rtf1 a\\b1x}", u"ax"},
        {"{\\rtf1 a\\li-360x}", u"ax"},
        {"{\\rtf1 a\\b-x}", u"a-x"},
        {"{\\rtf1 a\\b\\i\\ul b}", u"ab"},
        {"{\\rtf1 a\\b;x}", u"a;x"},
        {"{\\rtf1 a\\b\tx}", u"a\tx"},
        {"{\\rtf1 a\\fs99999999999999999999999 b}", u"ab"},
        {"{\\rtf1 a\\abcdefghijklmnopqrstuvwxyzabcdefghijklmnop b}", u"ab"},
        {"{\\rtf1 a\\unknownword42 b}", u"ab"},
        {"{\\rtf1\\ansi\\deff0 Hello}", u"Hello"},
    });
}

// Rule 2: raw CR and LF are not text; a backslash before them is a paragraph break.
TEST(RtfReader, RawLineEnds) {
    expectTexts({
        {"{\\rtf1 one\r\ntwo\nthree\rfour}", u"onetwothreefour"},
        {"{\\rtf1 one\\\r\ntwo\\\nthree\\\rfour}", u"one\r\ntwo\r\nthree\r\nfour"},
        {"{\\rtf1 one\\par\r\ntwo\\par\ntwo b}", u"one\r\ntwo\r\ntwo b"},
        {"{\\rtf1 a\\b\r\nb}", u"ab"},
    });
}

// Rule 3: \'hh bytes are gathered and decoded together, in single- and double-byte code
// pages; a trail byte may be plain text or an escaped backslash or brace.
TEST(RtfReader, HexEscapesInSingleAndDoubleByteCodePages) {
    expectTexts({
        {"{\\rtf1\\ansi caf\\'e9 caf\\'E9}", u"café café"},
        {"{\\rtf1\\ansi caf\xe9}", u"café"},
        {"{\\rtf1\\ansi\\ansicpg1252 \\'93q\\'94 \\'80\\'85}", u"“q” €…"},
        {"{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}", u"Привет"},
        {"{\\rtf1\\ansi\\ansicpg932 \\'93\\'fa\\'96\\'7b}", u"日本"},
        {"{\\rtf1\\ansi\\ansicpg932 \\'81h\\'83\\\\\\'95\\'5c}", u"”ソ表"},
        {"{\\rtf1\\ansi\\ansicpg932 \\'93\xfa\\'96{\\b \\'7b}}", u"日\uFFFD{"},
        {"{\\rtf1\\ansi\\ansicpg936 \\'d6\\'d0\\'ce\\'c4}", u"中文"},
        {"{\\rtf1\\ansi\\ansicpg950 \\'a4\\'a4\\'a4\\'e5}", u"中文"},
        {"{\\rtf1\\ansi\\ansicpg949 \\'c7\\'d1\\'b1\\'db \\'81\\'41}", u"한글 갂"},
        {"{\\rtf1\\ansi\\ansicpg65001 \\'c3\\'a9t\\'c3\\'a9}", u"été"},
        {"{\\rtf1\\ansi\\ansicpg932 a\\'82}", u"a\uFFFD"},
        {"{\\rtf1\\ansi\\ansicpg932 a\\'82 b}", u"a\uFFFD b"},
        {"{\\rtf1\\ansi\\ansicpg936 a\\'d6}", u"a\uFFFD"},
        {"{\\rtf1\\ansi a\\'4x\\'}", u"ax"},
    });
}

// Rule 4: the code page comes from \ansi, \mac, \pc, \pca and \ansicpgN, and the charset
// or \cpg of the current font wins over it.
TEST(RtfReader, CodePageOfDocumentAndFont) {
    expectTexts({
        {"{\\rtf1\\mac \\'8e}", u"é"},
        {"{\\rtf1\\pc \\'9b}", u"¢"},
        {"{\\rtf1\\pca \\'9b}", u"ø"},
        {"{\\rtf1\\ansicpg1253 \\'e1}", u"α"},
        {"{\\rtf1\\ansicpg874 \\'a1}", u"ก"},
        {"{\\rtf1\\ansicpg20866 \\'c1}", u"а"},
        {"{\\rtf1\\ansicpg28592 \\'b1}", u"ą"},
        // Code pages that cannot be decoded here read as Windows-1252.
        {"{\\rtf1\\ansicpg12345 \\'e9}", u"é"},
        {"{\\rtf1\\ansicpg0 \\'e9}", u"é"},
    });
    struct FontCase {
        const char* fonts;
        const char* body;
        const char16_t* text;
    };
    const FontCase cases[] = {
        {"{\\f0\\fcharset0 A;}{\\f1\\fcharset204 B;}", "\\f1 \\'c0 \\f0 \\'c0", u"А À"},
        {"{\\f0\\fcharset0 A;}{\\f1\\fcharset161 G;}", "\\f1 \\'e1\\plain \\'e1", u"αá"},
        {"{\\f0\\fcharset0 A;}{\\f1\\fcharset161 G;}", "{\\f1 \\'e1}\\'e1", u"αá"},
        {"{\\f0\\fcharset0 A;}{\\f1\\fcharset128 J;}", "\\f1 \\'93\\'fa\\f0 \\'93", u"日“"},
        {"{\\f0\\fcharset0 A;}{\\f1\\fcharset134 C;}", "\\f1\\'d6\\'d0", u"中"},
        {"{\\f0\\fcharset0 A;}{\\f1\\fcharset136 T;}", "\\f1\\'a4\\'a4", u"中"},
        {"{\\f0\\fcharset0 A;}{\\f1\\fcharset129 K;}", "\\f1\\'c7\\'d1", u"한"},
        {"{\\f0\\fcharset0 A;}{\\f1\\fcharset238 E;}", "\\f1\\'b9", u"ą"},
        {"{\\f0\\cpg1251\\fcharset0 A;}", "\\'c0", u"А"},
        {"{\\f0\\fcharset1 A;}", "\\'c0", u"À"},
        {"\\f0\\fswiss\\fcharset0 Helvetica;\\f1\\fnil\\fcharset134 STSong;", "\\f1 \\'d6\\'d0",
         u"中"},
        {"{\\f0\\fcharset0{\\*\\panose 02020603050405020304}Times;}{\\f2\\fcharset2 Symbol;}",
         "\\f2 \\'b7\\'61\\'44 \\u-3913?", u"•αΔ •"},
        {"{\\f0\\fcharset0 Times;}{\\f3 Symbol;}", "\\f3\\'b7", u"•"},
        {"{\\f0\\fcharset0 Times;}{\\f5\\fcharset2 Wingdings;}", "\\f5\\'a7\\'d8", u"▪➢"},
        {"{\\f0\\fcharset0 Times;}{\\f5\\fcharset2 Wingdings 2;}", "\\f5\\'a7", u"\uF0A7"},
    };
    for (const FontCase& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(shown(textOf(withFonts(c.fonts, c.body))), shown(QString::fromUtf16(c.text)));
    }
    // The default font (\deffN) applies before any \fN and after \plain.
    EXPECT_EQ(shown(textOf("{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset238 "
                           "B;}}\\'b9\\f0\\'b9\\plain\\'b9}")),
              shown(QStringLiteral("ą¹ą")));
    // \ansicpg applies to fonts whose charset leaves it open, and to text before any font.
    EXPECT_EQ(shown(textOf("{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset1 A;}}\\f0\\'c0}")),
              shown(QStringLiteral("А")));
}

// Rule 5: \uN is a signed 16-bit value; surrogate pairs are joined, lone halves become
// U+FFFD.
TEST(RtfReader, UnicodeCharacters) {
    expectTexts({
        {"{\\rtf1 \\u8364?}", u"€"},
        {"{\\rtf1 \\u-3913?}", u"\uF0B7"},
        {"{\\rtf1 \\u61623?}", u"\uF0B7"},
        {"{\\rtf1 \\u-10179?\\u-8704?}", u"😀"},
        {"{\\rtf1 \\u55357?\\u56832?!}", u"😀!"},
        {"{\\rtf1 \\u55357?x}", u"\uFFFDx"},
        {"{\\rtf1 \\u56832?x}", u"\uFFFDx"},
        {"{\\rtf1 \\u56832?\\u55357?x}", u"\uFFFD\uFFFDx"},
        {"{\\rtf1 x\\u55357?}", u"x\uFFFD"},
        // Outside the 16-bit range: malformed, so the fallback shows.
        {"{\\rtf1 \\u128512?}", u"?"},
        {"{\\rtf1 a\\u70000 xb}", u"axb"},
        {"{\\rtf1 a\\u-70000?b}", u"a?b"},
        {"{\\rtf1 a\\u65535?b}", u"a\uFFFFb"},
        {"{\\rtf1 a\\u-32768?b}", u"a\u8000b"},
        {"{\\rtf1 \\u}", u""},
        {"{\\rtf1\\uc0 a\\u8232 b\\u8233 c}", u"a\r\nb\r\nc"},
    });
}

// Rule 6: after \uN the next \ucN characters (default 1) are skipped; \ucN belongs to its
// group; \'hh counts as one character; a brace ends the skip.
TEST(RtfReader, FallbackSkipping) {
    expectTexts({
        {"{\\rtf1 \\u228 ax}", u"äx"},
        {"{\\rtf1 \\u228\\'e4x}", u"äx"},
        {"{\\rtf1\\ansicpg936 \\uc2\\u20013\\'d6\\'d0x}", u"中x"},
        {"{\\rtf1\\uc2 \\u228\\'e8ax}", u"äx"},
        {"{\\rtf1 \\uc0\\u20013 x}", u"中x"},
        {"{\\rtf1 \\uc0 \\u20013\\u25991 x}", u"中文x"},
        {"{\\rtf1 {\\uc2 \\u228 ab}\\u228 ab}", u"ääb"},
        {"{\\rtf1 \\uc3\\u228{x}y}", u"äxy"},
        {"{\\rtf1 \\uc3\\u228 a}b}", u"ä"},
        {"{\\rtf1 \\u228\\b\\'e4x}", u"äx"},
        {"{\\rtf1 \\u8212\\endash x}", u"—x"},
        {"{\\rtf1 \\uc2\\u228\\par x}", u"ä\r\nx"},
        {"{\\rtf1 \\u48 0 \\uc2\\u24180\\'94\\'4e abc}", u"0 年 abc"},
        {"{\\rtf1 \\uc1000000000\\u228 abc{}d}", u"äd"},
    });
}

// Rule 7: groups that carry no body text are skipped whole.
TEST(RtfReader, SkippedDestinations) {
    for (const char* word :
         {"fonttbl",     "colortbl",   "stylesheet", "info",      "pict",
          "object",      "objdata",    "header",     "headerl",   "headerr",
          "headerf",     "footer",     "footerl",    "footerr",   "footerf",
          "shppict",     "nonshppict", "themedata",  "datastore", "latentstyles",
          "xmlnstbl",    "rsidtbl",    "generator",  "listtable", "listoverridetable",
          "annotation",  "atnid",      "atnauthor",  "atndate",   "atnref",
          "atrfstart",   "fldinst",    "xe",         "tc",        "pn",
          "nonesttables"}) {
        const QByteArray rtf = QByteArray("{\\rtf1 a{\\") + word +
                               " skipped {nested \\par} text\\par\\'e9\\u8364?}b\\par}";
        SCOPED_TRACE(rtf.constData());
        EXPECT_EQ(shown(textOf(rtf)), "ab\r\n");
    }
    expectTexts({
        {"{\\rtf1 a{\\*\\unknowndest x{y}z}b}", u"ab"},
        {"{\\rtf1 a{\\*\\bkmkstart mark}b}", u"ab"},
        {"{\\rtf1 a{\\*\\cs15 styled}b}", u"ab"},
        {"{\\rtf1 a{\\info{\\title T}{\\author W}}b}", u"ab"},
        {"{\\rtf1 a{\\pict\\wmetafile8 0102{\\*\\blipuid ab}ff}b}", u"ab"},
        {"{\\rtf1 {\\listtext 1.\\tab}Item\\par{\\pntext \\'b7\\tab}Next}", u"1.\tItem\r\n·\tNext"},
        // Bullets that word processors write in the private-use area of a symbol font.
        {"{\\rtf1 {\\listtext \\u61623?\\tab}A\\par{\\*\\listtext \\u61589 ?\\tab}B\\par"
         "{\\pntext\\u-3913?\\tab}C\\par \\u61623?D}",
         u"•\tA\r\n•\tB\r\n•\tC\r\n\uF0B7D"},
        {"{\\rtf1 {\\upr{ansi text}{\\*\\ud{unicode text}}}!}", u"unicode text!"},
        {"{\\rtf1 {\\fonttbl{\\f0{\\upr{A;}{\\*\\ud{B;}}}}}{\\info{\\upr{\\title "
         "a}{\\*\\ud{\\title b}}}}x}",
         u"x"},
        {"{\\rtf1 {\\v{\\upr{a}{\\*\\ud{b}}}{\\object{\\result c}}}x}", u"x"},
        {"{\\rtf1 a{\\ud b}{\\result c}}", u"abc"},
        {"{\\rtf1 {\\object{\\*\\objclass Word}{\\objdata 0102}{\\result {shown}}}!}", u"shown!"},
        {"{\\rtf1 a{\\v hidden}b\\v c\\v0 d}", u"abd"},
        {"{\\rtf1 a\\v b\\plain c}", u"ac"},
        {"{\\rtf1 a{\\*\\pn\\pnlvlblt{\\pntxtb \\'b7}}b}", u"ab"},
    });
    // The document's own group is never skipped, whatever it says.
    expectTexts({{"{\\rtf1 \\pict a}", u"a"}, {"{\\rtf1 \\*\\foo a}", u"a"}});
}

// Footnotes and endnotes keep their number in the body and follow the body.
TEST(RtfReader, Footnotes) {
    const QByteArray rtf =
        "{\\rtf1 One{\\super\\chftn}{\\footnote {\\super\\chftn} First note.} two"
        "{\\super\\chftn}{\\*\\footnote\\ftnalt \\pard {\\super\\chftn} Second\\par note.} "
        "end.\\par}";
    const std::optional<RtfText> parts = readRtf(rtf);
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(shown(parts->body), "One1 two2 end.\r\n");
    EXPECT_EQ(shown(parts->notes), "1 First note.\r\n2 Second\r\nnote.\r\n");
    EXPECT_EQ(shown(textOf(rtf)), "One1 two2 end.\r\n1 First note.\r\n2 Second\r\nnote.\r\n");
    EXPECT_EQ(shown(textOf("{\\rtf1 text{\\footnote note}}")), "text\r\nnote\r\n");
}

// Rule 8: fields show their result, never their instruction; fields nest.
TEST(RtfReader, Fields) {
    expectTexts({
        {"{\\rtf1 see {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt link}} now}",
         u"see link now"},
        {"{\\rtf1 p{\\field{\\fldinst PAGE}{\\fldrslt 3}}}", u"p3"},
        {"{\\rtf1 {\\field{\\*\\fldinst {\\field{\\*\\fldinst A}{\\fldrslt B}}}"
         "{\\fldrslt {\\field{\\*\\fldinst C}{\\fldrslt D}}E}}}",
         u"DE"},
        {"{\\rtf1 a{\\field{\\*\\fldinst SYMBOL 183 \\\\f \"Symbol\"}}b}", u"ab"},
    });
}

// Rule 9: \binN is followed by N raw bytes that are never text, in skipped groups too.
TEST(RtfReader, BinaryData) {
    expectTexts({
        {"{\\rtf1 a{\\pict\\bin4 }{\\\\}b}", u"ab"},
        {"{\\rtf1 a{\\*\\foo\\bin2 }}}b}", u"ab"},
        {"{\\rtf1 a\\bin3 x}{b}", u"ab"},
        {"{\\rtf1 a\\bin3x}yz}", u"az"},
        {"{\\rtf1 a\\bin-5 x}", u"ax"},
        {"{\\rtf1 a\\bin0 x}", u"ax"},
        {"{\\rtf1 a\\bin999999 xyz}", u"a"},
        {"{\\rtf1 a{\\pict\\bin999999 xyz}", u"a"},
    });
    // Binary bytes of every value, NUL included.
    QByteArray rtf("{\\rtf1 a{\\pict\\bin256 ");
    for (int b = 0; b < 256; ++b)
        rtf += static_cast<char>(b);
    rtf += "}b}";
    EXPECT_EQ(shown(textOf(rtf)), "ab");
}

// Rule 10: paragraph, section, page and line breaks give CR LF; \tab a tab; cells and rows
// stay apart; \pard is no break.
TEST(RtfReader, BreaksTabsAndTables) {
    expectTexts({
        {"{\\rtf1 a\\par b\\sect c\\page d\\line e}", u"a\r\nb\r\nc\r\nd\r\ne"},
        {"{\\rtf1 a\\tab b\\pard c\\pard\\plain d}", u"a\tbcd"},
        {"{\\rtf1 \\trowd\\cellx100\\cellx200 a\\cell b\\cell\\row c\\cell d\\cell\\row end}",
         u"a\tb\r\nc\td\r\nend"},
        {"{\\rtf1 a\\cell\\cell b\\cell\\row}", u"a\t\tb\r\n"},
        {"{\\rtf1 p1\\par q\\cell r\\par s\\cell\\row}", u"p1\r\nq\tr\r\ns\r\n"},
        {"{\\rtf1 A\\nestcell B\\nestcell{\\*\\nesttableprops\\trowd\\nestrow}"
         "{\\nonesttables fallback\\par}Outer\\cell\\row}",
         u"A\tB\r\nOuter\r\n"},
    });
}

// Rule 11: symbols.
TEST(RtfReader, Symbols) {
    expectTexts({
        {"{\\rtf1 \\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote\\bullet}", u"—–‘’“”•"},
        {"{\\rtf1 a\\emspace b\\enspace c\\qmspace d}", u"a\u2003b\u2002c\u2005d"},
        {"{\\rtf1 non\\~breaking soft\\-hyphen non\\_breaking}",
         u"non\u00A0breaking soft\u00ADhyphen non\u2011breaking"},
        {"{\\rtf1 \\{braces\\} and \\\\backslash}", u"{braces} and \\backslash"},
        {"{\\rtf1 a\\:b\\|c}", u"abc"},
        {"{\\rtf1 \\zwj\\zwnj\\ltrmark\\rtlmark}", u"\u200D\u200C\u200E\u200F"},
    });
}

// Rule 12: damaged files give what can be read.
TEST(RtfReader, DamagedInput) {
    expectTexts({
        {"{\\rtf1 abc", u"abc"},
        {"{\\rtf1 {\\b abc", u"abc"},
        {"{\\rtf1 a{\\*\\fldinst x", u"a"},
        {"{\\rtf1 a}}}b", u"a"},
        {"{\\rtf1 a}trailing text{\\rtf1 b}", u"a"},
        {"{\\rtf1 a\\", u"a"},
        {"{\\rtf1 a\\'", u"a"},
        {"{\\rtf1 a\\'e", u"a"},
        {"{\\rtf1 a\\u", u"a"},
        {"{\\rtf1 a\\bin", u"a"},
        {"{\\rtf1 a\\*", u"a"},
        {"{\\rtf1 a\x01\x02\x7f b}", u"a\u007f b"},
        {"{\\rtf", u""},
        {"{\\rtf1}", u""},
    });
    EXPECT_EQ(shown(textOf(QByteArray("{\\rtf1 a\0b\0}\0\0", 14))), "ab");
}

TEST(RtfReader, DeepNestingNeedsNoRecursion) {
    constexpr int depth = 1'000'000;
    QByteArray open("{\\rtf1 ");
    open += QByteArray(depth, '{') + "deep";
    EXPECT_EQ(shown(textOf(open)), "deep");
    EXPECT_EQ(shown(textOf(open + QByteArray(depth, '}') + " out}")), "deep out");
    QByteArray skipped("{\\rtf1 a{\\*\\foo ");
    skipped += QByteArray(depth, '{') + "x" + QByteArray(depth, '}') + "}b}";
    EXPECT_EQ(shown(textOf(skipped)), "ab");
    // Groups that each change the state, and back out of them.
    QByteArray changing("{\\rtf1\\ansi{\\fonttbl{\\f1\\fcharset204 C;}{\\f2\\fcharset0 L;}}");
    for (int i = 0; i < depth / 2; ++i)
        changing += i % 2 ? "{\\f1\\uc2{\\v0 " : "{\\f2\\uc1{\\v ";
    changing += "\\'c0";
    for (int i = 0; i < depth / 2; ++i)
        changing += "}}";
    changing += "\\'c0}";
    EXPECT_EQ(shown(textOf(changing)), "АÀ"); // Cyrillic inside, Western outside
}

TEST(RtfReader, AbsurdNestingEndsTheText) {
    // Past sixteen million open groups the file is taken for damaged: the text read so far.
    QByteArray rtf("{\\rtf1 a");
    rtf += QByteArray(1 << 24, '{') + "b";
    EXPECT_EQ(shown(textOf(rtf)), "a");
}

TEST(RtfReader, ReadsSeveralMegabytesInOnePass) {
    QByteArray rtf("{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 ");
    const QByteArray paragraph = "Line of text \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2 \\u8212? end\\par\n";
    const int count = 6 * 1024 * 1024 / paragraph.size();
    for (int i = 0; i < count; ++i)
        rtf += paragraph;
    rtf += "}";
    const QString text = textOf(rtf);
    const QString expected = QStringLiteral("Line of text Привет — end\r\n");
    EXPECT_EQ(text.size(), expected.size() * count);
    EXPECT_TRUE(text.startsWith(expected));
    EXPECT_TRUE(text.endsWith(expected));
}

TEST(RtfReader, RefusesBytesThatAreNotRtf) {
    for (const char* bytes : {"", "hello", "{\\rt", "{rtf1 x}", "\\rtf1", "x{\\rtf1 y}"})
        EXPECT_FALSE(rtfToPlainText(QByteArray(bytes)).has_value()) << bytes;
    // A byte-order mark is not white space.
    EXPECT_FALSE(rtfToPlainText(QByteArray("\xEF\xBB\xBF{\\rtf1 x}")).has_value());
    EXPECT_FALSE(rtfToPlainText(QByteArray("\0{\\rtf1 x}", 10)).has_value());
    expectTexts({{" \r\n\t{\\rtf1 x}", u"x"}, {"{\\rtf1 x}", u"x"}});
}

// The hidden rich-text control loads .rtf books through this reader.
TEST(RtfReader, RichTextControlLoadsRtfBooks) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString rtf = dir.filePath(QStringLiteral("book.rtf"));
    const QString plain = dir.filePath(QStringLiteral("plain.rtf"));
    for (const auto& [path, bytes] :
         {std::pair{rtf, QByteArray("{\\rtf1\\ansi Caf\\'e9\\par Two}")},
          std::pair{plain, QByteArray("Caf\xc3\xa9 text")}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    RichTextControl control;
    ASSERT_TRUE(control.loadFile(rtf, BookLoadType::RichText)) << control.lastError().toStdString();
    EXPECT_EQ(shown(control.text()), "Café\r\nTwo");
    EXPECT_FALSE(control.loadFile(plain, BookLoadType::RichText));
    EXPECT_EQ(shown(control.text()), "Café\r\nTwo");
}
