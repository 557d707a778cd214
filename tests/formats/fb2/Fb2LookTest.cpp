// The look of a FictionBook book, from its elements, over the same text as before.
#include "formats/fb2/Fb2Conversion.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

namespace {

TEST(FictionBookLook, EachElementGivesItsRunsOverTheSameText) {
    // The book nests what could be confused: emphasis inside a title and inside strong, a section
    // within a section, and a second body whose section has a title of its own.
    const QByteArray book =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FictionBook "
        "xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"><description><title-info>"
        "<book-title>B</book-title></title-info></description>\n<body><title><p>The Book</p>"
        "</title><epigraph><p>Words.</p><text-author>Someone</text-author></epigraph><section>"
        "<title><p>Chapter <emphasis>One</emphasis></p></title><p>Plain <emphasis>em</emphasis>,"
        " <strong>strong <emphasis>both</emphasis></strong>, <code>code</code>, x<sup>2</sup> "
        "H<sub>2</sub>O.</p><subtitle>* * *</subtitle><poem><stanza><v>Verse one</v><v>Verse "
        "two</v></stanza></poem><cite><p>Cited.</p></cite><section><title><p>Deeper</p></title>"
        "<p>End.</p></section></section></body>\n<body name=\"notes\"><section><title><p>1</p>"
        "</title><p>A <emphasis>note</emphasis>.</p></section></body></FictionBook>\n";
    const ConvertedBook text = ConvertFromFb2(book);
    ASSERT_TRUE(text.ok()) << text.failure.toStdString();
    // The text as the reader gave it before it gave a look.
    EXPECT_EQ(QCryptographicHash::hash(text.text.toUtf8(), QCryptographicHash::Sha1).toHex(),
              QByteArray("3005ff749e66c5259ba6b2e4cb1f1548844e66f4"));
    std::vector<std::string> runs;
    // Runs count UTF-16 units of the final text, where a line end takes two. mid() returns a copy,
    // so showing a line end as "|" leaves the offsets of later runs valid.
    const auto piece = [&text](qsizetype start, qsizetype length) {
        return text.text.mid(start, length)
            .replace(QStringLiteral("\r\n"), QStringLiteral("|"))
            .toStdString();
    };
    for (const CharacterRun& r : text.look.characters)
        runs.push_back(characterStyleName(r.style).toStdString() + ": " + piece(r.start, r.length));
    for (const ParagraphRun& r : text.look.paragraphs)
        runs.push_back(paragraphStyleName(r.style).toStdString() + ": " + piece(r.start, r.length));
    // Character runs come first, then paragraph runs, each in text order. The heading level
    // follows the depth: the body title is 1, a section's title 2, a nested section's 3, and the
    // notes section starts again at 2. The two verses share one run across their line end. No run
    // takes in the line end that closes it, and plain paragraphs such as "End." have none.
    const std::vector<std::string> expected{"italic: One",        "italic: em",
                                            "bold: strong",       "italic+bold: both",
                                            "monospace: code",    "superscript: 2",
                                            "subscript: 2",       "italic: note",
                                            "heading1: The Book", "indented: Words.",
                                            "right: Someone",     "heading2: Chapter One",
                                            "centred: * * *",     "indented: Verse one|Verse two",
                                            "indented: Cited.",   "heading3: Deeper",
                                            "heading2: 1"};
    EXPECT_EQ(runs, expected);
    // validLook() must hand the look back unchanged, which shows that its runs already hold for a
    // text of this length.
    EXPECT_EQ(validLook(text.look, text.text.size()), text.look);
}

} // namespace
