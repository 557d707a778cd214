#pragma once
// The measuring box: how many display lines a text takes in a page box, and where each
// display line starts. It lays text out with QTextLayout exactly as a page box's document
// does: same font, same line width, same text option (wrap mode, tab stops).
//
// A character is a UTF-16 code unit. A text is split into paragraphs at the same characters
// a QTextDocument breaks blocks at when it is given the text: CR LF (one break), a lone LF,
// a lone CR, U+2029 and the two frame marks U+FDD0 and U+FDD1. Each paragraph takes at least
// one display line, so an empty text is one line and a text ending in a break counts the
// empty line after it. U+2028 stays inside its paragraph and forces a new display line.
#include <QFont>
#include <QList>
#include <QString>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

class Hyphenator;

// What the measurer needs to wrap like a page box.
struct MeasureConfig {
    QFont font;
    qreal lineWidth = 0; // the width each display line is laid out at, in pixels
    QTextOption option;  // the page box document's own option
    // With hyphenation on, the patterns words are broken by at line ends: a soft hyphen goes
    // into the laid-out string (never into the text) at each place a word may break, so a
    // line may end inside a word and draw a hyphen there. Null: words are never broken.
    std::shared_ptr<const Hyphenator> hyphenator;
};

// The string a paragraph text[from, to) is laid out as with hyphenation: a soft hyphen before
// each of `breaks` (positions of the text in (from, to), in order). layoutPosition turns a
// position of the text into one of that string.
QString withSoftHyphens(const QString& text, int from, int to, const std::vector<int>& breaks);
// What follows position `from` of the text in its paragraph, as the measurer lays it out with
// that hyphenator (soft hyphens in), up to 80 characters: a page box that ends at `from` inside
// a word lays its last line out with it (PageBox::setText).
QString hyphenRunOn(const Hyphenator& hyphenator, const QString& text, int from);
inline int layoutPosition(const std::vector<int>& breaks, int position) {
    return position + static_cast<int>(std::upper_bound(breaks.begin(), breaks.end(), position) -
                                       breaks.begin());
}

// One display line as a page box places it. Lines of one paragraph are stacked at `gap`
// from top to top (a font with a negative leading draws them closer than their height); the
// last line of a paragraph takes its whole height, so its gap is its height. A line that
// falls back to another font (CJK text in a Latin font, say) is taller than the rest. The
// first line of a heading has room above it, which it takes unless only blank lines stand
// above it on its page.
struct DisplayLine {
    int start = 0;            // position of the line's first character in the text
    std::uint16_t height = 0; // whole pixels, as the box rounds it
    std::uint16_t gap = 0;    // whole pixels from this line's top to the next line's top
    std::uint16_t above = 0;  // whole pixels of room above the line, if not at a page's top
};

// How one paragraph is set when a book is shown with its own look: character formats over
// its characters (positions from the paragraph's first character, in order, never
// overlapping), a left indent in pixels, an alignment (left, centred or right) and the room
// above its first line in whole pixels (a heading's; not taken at the top of a page). A
// paragraph set as the body has no formats, no indent, no room above and is aligned to the
// left. Formats may ask for small capitals: such a paragraph is laid out in a document of
// its own, as a page box's document draws them (a bare text layout leaves them out).
// The pictures of a book that stand before a paragraph take `pictureHeight` pixels above its
// first line, below its room above: that line is taller by them, so a picture never stands
// apart from the line below it and never runs over two pages.
struct ParagraphLook {
    QList<QTextLayout::FormatRange> formats;
    qreal indent = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
    int spaceAbove = 0;
    int pictureHeight = 0;
};

// True when one of the look's formats asks for small capitals.
bool hasSmallCaps(const ParagraphLook& look);

// The indent a paragraph's lines really take in a line of lineWidth pixels: the indent asked
// for, but never more than a quarter of the line, so a narrow box still has room for text.
qreal indentWithin(qreal lineWidth, qreal indent);

// True when the two configurations wrap every text alike: same font, line width and
// text option.
bool sameLayout(const MeasureConfig& a, const MeasureConfig& b);

class TextMeasurer {
  public:
    explicit TextMeasurer(MeasureConfig config);
    ~TextMeasurer();
    TextMeasurer(const TextMeasurer&) = delete;
    TextMeasurer& operator=(const TextMeasurer&) = delete;

    const MeasureConfig& config() const { return config_; }
    // The height of one line of text standing alone, as a page box shows it (a whole
    // number of pixels): what a label of one line in the display font measures.
    int lineSpacing() const;
    // The height of an empty line and of the page number line (the number indent followed
    // by digits), as a page box shows them.
    int emptyLineHeight() const;
    int lineHeightOf(const QString& oneLine) const;

    // Number of display lines of the text.
    int lineCount(const QString& text) const;
    // Position of the first character of display line `line` (from 0): the number of
    // characters in the lines before it. -1 when the text has no such line.
    int lineStart(const QString& text, int line) const;

    // Paragraph pieces, for callers that lay a long text out piece by piece.
    static bool isParagraphBreak(QChar c);
    // Position of the first break character in [from, to), or `to` when there is none.
    static int findBreak(const QString& text, int from, int to);
    // Length of the break that starts at `pos`, reading no further than `end`: 2 for CR LF,
    // else 1 (a CR whose LF lies at or past `end` is a lone CR).
    static int breakLength(const QString& text, int pos, int end);

    // Lays out text[from, to), which holds no paragraph break, as one paragraph and calls
    // `add(line)` with each display line, its start a position in `text`.
    template <typename Add> void forEachLine(const QString& text, int from, int to, Add add) const {
        if (to - from > WindowChars && !config_.hyphenator && hasLongWord(text, from, to)) {
            layOutInWindows(text, from, to);
            for (const DisplayLine& line : windowLines_)
                add(line);
            return;
        }
        const int n = layOut(text, from, to);
        for (int i = 0; i < n; ++i)
            add(lineAt(i, from, i == n - 1));
    }
    // The same, with the paragraph set in its look (its formats from `from`), as a page box
    // sets a block it was given that look for.
    template <typename Add>
    void forEachLine(const QString& text, int from, int to, const ParagraphLook& look,
                     Add add) const {
        const int n = layOut(text, from, to, look);
        for (int i = 0; i < n; ++i) {
            DisplayLine line = lineAt(i, from, i == n - 1);
            if (i == 0)
                line.above = static_cast<std::uint16_t>(std::clamp(look.spaceAbove, 0, 65535));
            add(line);
        }
    }

    // A paragraph longer than this with a word of more than LongWordChars characters in it
    // (a run without a blank) is laid out a window of a thousand characters or so at a time
    // (see layOutInWindows); any other paragraph is laid out whole, which is quicker for it.
    static constexpr int WindowChars = 4096;
    static constexpr int LongWordChars = 512;
    static bool hasLongWord(const QString& text, int from, int to);

  private:
    int layOut(const QString& text, int from, int to) const; // returns the line count
    // The lines of text[from, to) into windowLines_, laid out piece by piece: a text layout
    // spends on each line time in proportion to the distance to the next place a line may
    // break, so a word wider than a line, laid out whole, takes time in the square of its
    // length. Each window begins at a line start and keeps the lines that end well before
    // its own end: those end where they end in the whole paragraph.
    void layOutInWindows(const QString& text, int from, int to) const;
    // text[from, to) as it is laid out: with soft hyphens when hyphenating (breaks_, hyphens_).
    QString paragraphText(const QString& text, int from, int to) const;
    int layOut(const QString& text, int from, int to, const ParagraphLook& look) const;
    int lineTextStart(int line) const;
    DisplayLine lineAt(int line, int from, bool last) const;
    QTextLayout* smallCapsLayout(const QString& paragraph, const ParagraphLook& look) const;

    MeasureConfig config_;
    std::unique_ptr<QTextLayout> layout_;          // reused for every paragraph
    std::unique_ptr<QTextLayout> lookLayout_;      // for the paragraphs set in a look
    mutable const QTextLayout* laidOut_ = nullptr; // the one laid out last
    mutable int above_ = 0; // the height of the pictures above its first line
    // Holds a paragraph with small capitals, made when one is first laid out.
    mutable std::unique_ptr<QTextDocument> smallCapsDocument_;
    mutable std::vector<int> breaks_;  // where the paragraph laid out last may break
    mutable std::vector<int> hyphens_; // where its soft hyphens stand in its layout
    // The lines layOutInWindows found last.
    mutable std::vector<DisplayLine> windowLines_;
};
