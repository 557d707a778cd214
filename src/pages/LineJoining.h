#pragma once
// Joining broken lines: a plain book whose lines were broken at a fixed width (Project
// Gutenberg's books are, at about 70 characters) shows each paragraph as one run of text
// that fills the page box.
//
// The text keeps its length and every character its position: a joined line break is
// replaced by characters of the same length that lay out as one blank. LF becomes a blank;
// CR LF becomes a blank and a zero-width space, which the measurer and the page boxes lay
// out with no width (and which, like the blank, is a place where a line may wrap). So a
// bookmark, an index page or a search hit means the same text with or without joining.
//
// Which breaks join: the width the lines were broken at is taken from the text (the length
// that all but the longest few lines stay within). A break joins when the next line's first
// word would not have fitted behind the line at that width, less an eighth of it for lines
// that came out a little short (so the line was full), and
// neither line is blank, the next line is not indented, and neither line reads as a heading
// (no small letter among letters). A short line keeps its break: the end of a paragraph, a
// short line that ends a sentence, a line of verse or of a table of contents. A text whose
// lines were not broken at a fixed width (most lines far longer, or very short) joins nothing.
#include <QString>
#include <vector>

// The positions of the line breaks (of their first character: CR of CR LF, or LF) that
// join, in order.
std::vector<qsizetype> joinableBreaks(const QString& text);

// The text with those breaks joined; as long as text.
QString joinBrokenLines(const QString& text);

// What a joined CR LF becomes: a blank, then a character the layout gives no width.
constexpr char16_t JoinedCrLfSecond = u'\u200B';
