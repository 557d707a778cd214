#pragma once
// The forms in which Find compares a query with the book.
//
// By default a query matches letter case aside and accents aside. Each character is taken
// apart into its letter and its marks (Unicode compatibility decomposition, so that the
// ligature "ﬁ" is "fi" too), the marks are dropped, and what is left is put in one case: upper
// case and back to lower, so that "ß" and "SS" are both "ss" and a final sigma is a sigma.
// Letters that Unicode keeps whole but a reader reads as plain ones go to those: "Ł", "Ø", "Đ",
// "Ħ" and "ı" to "L", "O", "D", "H" and "i", "æ", "œ" and "ß" to "ae", "oe" and "ss" (so
// "Lodz" finds "Łódź" and "aether" finds "æther"), capitals alike; a letter that folds to two
// leads back from both to itself.
// The curly quotes and apostrophes become the straight ones, and characters that only steer
// the layout (a soft hyphen, a zero-width joiner) are dropped. "Match case" keeps the case;
// "Match accents" keeps the marks and the quotes (the decomposition is then the canonical
// one, so that a letter written whole and the same letter written as a base and a mark are
// still alike). In every form a run of white space (blanks, tabs, line breaks) is one blank,
// so that a phrase matches across a line break and across the end of a page. A run of white
// space that holds a line break between two characters of a script written without spaces
// (Chinese and Japanese ideographs, kana, their punctuation, Thai and its neighbours) is
// nothing at all: there the break only wraps a line and stands for no space, so "場合、" at a
// line's end and the next line's first word read as one phrase. A blank typed between such
// characters, with no break, stays a blank.
//
// Characters are folded one at a time, each the same way wherever it stands, which is what
// lets the book be folded once, page by page as the pages come, into a FoldedText that
// remembers where each folded character came from. Whatever matches in a stricter form also
// matches in the default one, so a search looks in the default form only and checks each
// place found in the stricter form when one is asked for.
#include <QStringView>
#include <string>
#include <unordered_map>
#include <vector>

struct FindOptions {
    bool matchCase = false;
    bool matchAccents = false;
    bool strict() const { return matchCase || matchAccents; }
};

// Folds characters in one form, remembering the characters it has met.
class CharFolder {
  public:
    explicit CharFolder(FindOptions options = {});

    // The folded form of a text, every run of white space one blank. A lone surrogate, which
    // stands for no character, folds to U+FFFF, which the folding of no character makes.
    std::u16string foldText(QStringView text);
    // Appends the folded form of one code point that is not white space (nothing for a mark
    // or a layout character that is dropped).
    void foldCodePoint(char32_t c, std::u16string& out);

    static bool isWhiteSpace(char32_t c);
    static bool isLineBreak(char32_t c);
    // Whether c belongs to a script written without spaces between its words.
    static bool writtenWithoutSpaces(char32_t c);

  private:
    const std::u16string& foldedForm(char32_t c);

    FindOptions options_;
    // For each character of the basic plane: its folded form when that is one character,
    // else Unknown (not met yet) or Several (kept in several_).
    std::vector<char16_t> single_;
    std::unordered_map<char32_t, std::u16string> several_;
};

// The book folded the default way as it grows, with the way back from each folded character
// to the book's character it came from.
class FoldedText {
  public:
    FoldedText();

    // The book goes on with this text.
    void append(QStringView text);
    // Back to the folded form of the book's first characters, `kept` (what the book was up to
    // there: a line break at the cut vanishes or not by the characters before it).
    void truncate(QStringView kept);
    void clear();

    const std::u16string& folded() const { return folded_; }
    // How many characters of the book have been folded.
    qsizetype originalSize() const { return size_; }
    // The book's character that folded character i comes from; the book's size for the end.
    qsizetype originalAt(size_t i) const;
    // Where the folded form of the book's character `at` begins (its size for the end).
    size_t foldedAt(qsizetype at) const;
    // How many places the book and its folded form stop going one for one.
    size_t anchorCount() const { return anchors_.size(); }

  private:
    struct Anchor {
        size_t folded;
        qsizetype original;
    };
    // From each anchor on, the book's characters and the folded ones go one for one, up to
    // the last character before the next anchor, which may have folded to more or fewer.
    CharFolder folder_;
    std::u16string folded_;
    std::vector<Anchor> anchors_;
    qsizetype size_ = 0;
    // The run of white space the book ends in, if it does: whether it holds a line break,
    // where its blank stands in the folded text (npos when it has none of its own), and
    // whether the character before it is of a script written without spaces.
    bool inRun_ = false;
    bool runHasBreak_ = false;
    size_t runBlank_ = std::u16string::npos;
    bool spacelessBefore_ = false;
};
