#pragma once
// Turning the XHTML documents of an e-book into plain text.
//
// The text follows the page as a browser lays it out, in lines ending in CR LF:
// - runs of white space inside the text become one blank; a line never starts or ends with
//   one (inside <pre> the text stays as written);
// - paragraphs, headings, block quotes, lists, tables and rules stand apart from what comes
//   before and after them by an empty line; other blocks (div, section, li, tr...) start a
//   line of their own;
// - text runs on across inline elements ("<b>W</b>ord" is one word), except a number that
//   inline elements hold alone and that meets a word with no white space between: a line
//   number set beside a line of verse ("Hofgarten,<span>10</span>") is set apart by a blank
//   (TextSink::elementEdge has the rule); sub- and superscripts, formulas and links are no
//   such elements ("H<sub>2</sub>O", a note mark);
// - <br> ends the line, so two of them give an empty line;
// - an old Kindle (MOBI) paragraph spaced by a height attribute of zero follows the block
//   before it on the next line, with no empty line between (each line of a poem is such a
//   paragraph, its stanzas set apart by a height of "1em");
// - the cells of a table row are joined by a tab;
// - an image stands for its alt text when that describes the picture: an alt text that is a
//   file name ("1125paperwhite3.jpg") or a bare word ("cover", "Title Page", "image 2")
//   gives nothing; a picture drawn in SVG gives no text but the text it draws;
// - the head, scripts and styles are left out, and so is an element that the page hides (the
//   hidden attribute, or "display: none" in its style attribute) with all it holds: the
//   landmarks and page list of a book's navigation, for one;
// - character references, numbered and named (the HTML names such as &nbsp; included), give
//   their characters.
//
// The look of the text (BookLook.h) goes to the sink with it: the emphasis, strong text,
// code, sub- and superscripts of the elements that mean them (em, i, cite, strong, b, code,
// tt, kbd, samp, sup, sub...), headings, block quotes, centred and preformatted blocks,
// and what the book's own style sheet and style attributes say of the same (StyleSheet.h).
//
// A document is read with Qt's XML reader. One that is not well-formed XML (HTML written
// the old way, a stray "&", an unclosed tag) is read again from the start by a forgiving
// reader of tags that applies the same rules.
#include "formats/html/TextSink.h"

#include <QByteArray>
#include <QString>

class StyleSheet;

// Adds the text of one XHTML (or HTML) document to the sink, with its look as `sheet` (the
// book's own style sheets, when it has any) and the document give it. Returns false when
// the document was not well-formed XML and was read by the forgiving reader instead.
bool AppendXhtmlText(const QByteArray& document, TextSink& sink, const StyleSheet* sheet = nullptr);

// The text of one document alone, as AppendXhtmlText gives it, and its look when asked.
QString XhtmlToText(const QByteArray& document, BookLook* look = nullptr);
