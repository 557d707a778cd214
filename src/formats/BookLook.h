#pragma once
// A book's look: how its text was set, kept as runs over the offsets of the converted text
// and never inside it. The text, its offsets, its pages strings and everything read from it
// stay the same whether a look is there or not.
//
// Character runs mark characters as italic, bold, monospace, superscript, subscript or in
// small capitals (any of these together but superscript with subscript). Paragraph runs mark
// the paragraphs (the lines between line breaks) that start inside them as headings of
// level 1 to 3, centred, right-aligned, indented blocks or preformatted text. Runs of one
// kind never overlap one another; a character run and a paragraph run may.
//
// The look of a converted text is kept beside it in NAME.txt.look, bound to the text by its
// length and SHA-1 exactly as its contents are (BookContents.h). The file is UTF-8 text: the
// line "Folvane look 1", the binding line, then a run a line: "c" or "p", tab, start, tab,
// length, tab, the style's name (characterStyleName, paragraphStyleName).
#include "formats/BookContents.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// What a character run does to its characters: a set of these bits.
namespace CharacterStyle {
enum : std::uint8_t {
    Italic = 1,
    Bold = 2,
    Monospace = 4,
    Superscript = 8,
    Subscript = 16,
    SmallCaps = 32,
};
inline constexpr std::uint8_t All = 63;
} // namespace CharacterStyle

enum class ParagraphStyle : std::uint8_t {
    Body, // as the rest of the text: no run is ever made of it
    Heading1,
    Heading2,
    Heading3,
    Centred,
    RightAligned,
    Indented,     // a block quote, a poem, an epigraph, a letter
    Preformatted, // no wrapping beyond the box's own
};

struct CharacterRun {
    qsizetype start = 0;
    qsizetype length = 0;
    std::uint8_t style = 0; // CharacterStyle bits
    bool operator==(const CharacterRun&) const = default;
};

struct ParagraphRun {
    qsizetype start = 0;
    qsizetype length = 0;
    ParagraphStyle style = ParagraphStyle::Body;
    bool operator==(const ParagraphRun&) const = default;
};

struct BookLook {
    std::vector<CharacterRun> characters; // by start
    std::vector<ParagraphRun> paragraphs; // by start
    bool empty() const { return characters.empty() && paragraphs.empty(); }
    bool operator==(const BookLook&) const = default;
};

// The look with its runs in order of their start, keeping only the runs that hold for a text
// of textLength characters: a run that is empty, runs past the text, has no style or one
// that cannot be (superscript with subscript), or overlaps a run of its kind kept before it
// is dropped; the rest are kept.
BookLook validLook(BookLook look, qsizetype textLength);

// The look moved along the text by `shift` characters (text put before it).
void shiftLook(BookLook& look, qsizetype shift);

// The names of the styles, as the look file and the tools write them: the character style's
// bits joined by "+" ("italic+bold"), the paragraph style as one word ("heading1").
QString characterStyleName(std::uint8_t style);
QString paragraphStyleName(ParagraphStyle style);
std::optional<std::uint8_t> characterStyleNamed(const QString& name);
std::optional<ParagraphStyle> paragraphStyleNamed(const QString& name);

// The look file of a text file.
QString lookFileOf(const QString& textPath);

// Writes the look of `text` for the text file textPath in one step; removes the look file
// when the look is empty. The reason when that failed, else empty.
QString writeLookFile(const QString& textPath, const QString& text, const BookLook& look);
QString writeLookFile(const QString& textPath, const TextBinding& text, const BookLook& look);

// The look kept for the text file, when its look file is there, is not too large and
// belongs to exactly this text (its length and SHA-1); nothing otherwise. Lines that do not
// read as runs, and runs that do not hold for the text, are left out; the rest are kept.
std::optional<BookLook> readLookFile(const QString& textPath, const QString& text);
std::optional<BookLook> readLookFile(const QString& textPath, const TextBinding& text);
