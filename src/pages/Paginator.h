#pragma once
// Cutting the book text into page strings.
//
// The pages are those of the measuring box: the text (collapsed and whole when it is at most
// 32766 characters long, else in chunks of 30000 characters behind the lines left over from
// the chunk before) is poured into a box as wide as a page box; while the box holds more
// than LinesPerPage display lines, its first LinesPerPage - 1 lines become a page; what is
// left at the end becomes the last page, filled with empty lines up to LinesPerPage + 1.
//
// A page string is CR LF, the page's text, CR LF, CR LF, the number indent and the page
// number. The last page's text is what was left in the box, followed by CR LF as often as
// it takes to fill LinesPerPage + 1 display lines together with the leading CR LF.
//
// A page must also fit its box in height. Where every line is as tall as a line of the
// display font, LinesPerPage lines always do. A line that falls back to a taller font (CJK
// text in a Latin font), or a font whose lines are taller than its sample line, can make the
// page longer than the box; then the page takes as many lines as fit below its head and
// above its foot, at the heights the box gives them, and the last page takes as much fill as
// fits. Every page still takes at least one line, so the run always ends.
//
// Instead of laying the box out again after every cut, the paginator keeps the display-line
// starts of the box and lays each paragraph out once: a line of a paragraph ends where it
// ends whether the paragraph is laid out from its own start or from one of its line starts.
// Only the paragraph that a chunk boundary cuts short is laid out again when the next chunk
// arrives. The line starts of whole paragraphs may come from a ParagraphLayouts table,
// filled ahead of the cutter by a worker thread or kept from an earlier run.
#include "platform/TextMeasurer.h"

#include <QFont>
#include <QString>
#include <deque>
#include <vector>

class PageLook;
class ParagraphLayouts;

// True when the two strings hold the same text (at once when they share their characters).
inline bool sameText(const QString& a, const QString& b) {
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// Every run of two or more LF becomes one LF; CR LF pairs are left alone.
QString collapseLfRuns(const QString& text);

// The book's text on a page string: what stands between its head (CR LF) and its foot (CR LF,
// CR LF, the number indent and the page number). Page after page these join up into the text
// that was cut, the last page's text ending with its fill of line breaks. Empty for a string
// that is no page string.
QStringView pageTextOf(const QString& pageString);
// Where a page's text begins in its page string.
constexpr int PageHeadLength = 2;

// The longest text that is measured whole; longer ones are fed in chunks.
constexpr int WholeTextLimit = 32766;
constexpr int ChunkSize = 30000;

// The text the pagination reads and the rich-text control keeps: a text of at most
// WholeTextLimit characters with its LF runs collapsed, a longer one as it is.
QString paginationSource(const QString& text);

// Lines of text per page for a page box of the given height: the quotient of the heights
// (in single precision) to the nearest whole number, a half to the even one, less 4.
int linesPerPage(double boxHeight, double lineHeight);

// The number indent: as many blanks as it takes for the blanks followed by "10", in the
// given font, to be at least half as wide as the page box.
QString pageNumberIndent(const QFont& font, int pageBoxWidth);

// Choices of the cut beyond the measuring box's own rule. With none, the pages are exactly
// those of the measuring box.
struct CutOptions {
    // No page begins with a blank line (a line of nothing but blanks and its line break): the
    // page before takes the blank lines after its last line while they fit below it, else it
    // ends on an earlier line, so that the next page begins with text. Every character still
    // stands on exactly one page. A blank line at the very start of the text stays.
    bool noBlankLineOnTop = false;
    // Where the headings begin in the text that is cut (paginationSource), in order. A page
    // whose last line with text belongs to a heading ends before the heading instead, a line
    // or a few short, so that the heading begins the next page above its text. A heading on
    // the first line of a page stays there.
    bool keepHeadingsWithText = false;
    std::vector<qint64> headings;
    bool operator==(const CutOptions&) const = default;
};

class Paginator {
  public:
    // `linesPerPage` below 2 is taken as 2, so every page holds at least one line of text.
    // `pageHeight` is the height, in pixels, the lines of a page may take in the page box,
    // from the top of its first line to the bottom of its number line; 0 sets no limit but
    // the lines per page. The measurer must outlive the paginator.
    Paginator(const TextMeasurer& measurer, int linesPerPage, QString spaces, int pageHeight = 0,
              const CutOptions& options = {});

    // Starts a run over the book's text (see paginationSource; it is applied here again).
    // layouts, when given, must be made for that text and the measurer's layout; it is
    // ignored otherwise. It must outlive the run.
    void start(const QString& text, ParagraphLayouts* layouts = nullptr);
    // Cuts the runs that start after this with the book's look (PageLook.h): each paragraph
    // is measured as a page box sets it in its look. The look is used only for a run over
    // the text it was made for (its source is the run's pagination source), and layouts
    // only when made with the same look. Null (the default) cuts the bare text. With a look
    // whose book has a cover (PageLook::hasCover), page 1 is the cover's: its text is empty,
    // and the text's pages follow from page 2, as they would be cut from page 1 without it.
    void setLook(const PageLook* look) { lookGiven_ = look; }
    // Makes the next page string. False, with pageString untouched, once the last page has
    // been made (or before start).
    bool nextPage(QString& pageString);
    // True once the last page has been made.
    bool finished() const { return finished_; }
    int pagesMade() const { return pages_; }
    // Where, in the text the run cuts (paginationSource of the book's text), the text of the
    // page made last begins: the first character after its head.
    int lastPageStart() const { return lastPageStart_; }
    // The lines-per-page value the pages are cut with (at least 2).
    int linesPerPage() const { return lines_; }
    // What the measuring box holds now: the text not yet cut into pages, or, once the run
    // has finished, the last page's head, text and fill.
    QString measuringBoxText() const;

  private:
    bool boxHasMoreLinesThan(int lines);
    bool layOutNextParagraph();
    template <typename Add> void layOutPiece(int from, int to, Add add) const;
    void feedNextChunk();
    bool moreToFeed() const { return fedEnd_ < text_.size(); }
    QString pageString(QStringView body) const;
    // Whether line i of the box ends with a line break of the text (else the box wrapped it).
    bool endsWithBreak(int i) const;
    // Height of the first n lines of the box stacked on a page, ending the page's body there.
    int bodyHeight(int n) const;
    // The room line i of the box takes above it: none when only blank lines stand above it
    // on the page (a heading that opens the page).
    int roomAbove(int i) const;
    // How many of the box's first `most` lines a cut page can hold (at least 1).
    int linesThatFit(int most) const;
    // Height of a page whose body is the box's first n lines, head and foot included.
    int pageHeightOf(int n, int body) const;
    // Whether line i of the box holds nothing but blanks and its line break; lays the box
    // out up to the line after it.
    bool isBlankLine(int i);
    // The lines a page takes instead of `lines` so that the next page does not begin with a
    // blank line; at most `most`.
    int withoutBlankOnTop(int lines, int most);
    // The lines a page takes instead of `lines` so that it does not end with a heading.
    int withoutHeadingAtFoot(int lines);
    // Both choices, as far as they are on.
    int linesByChoice(int lines, int most);
    void cutPage(int lines, QString& page);

    const TextMeasurer& measurer_;
    ParagraphLayouts* layouts_ = nullptr;
    const PageLook* lookGiven_ = nullptr;
    const PageLook* look_ = nullptr; // the look of this run
    int lines_;
    QString spaces_;
    int pageHeight_;       // 0: no limit in height
    CutOptions options_;
    int emptyHeight_ = 0;  // the head, a blank line, a fill line
    int numberHeight_ = 0; // the number line

    QString text_;      // the whole text; the box holds text_[boxStart_, fedEnd_)
    int boxStart_ = 0;  // first character of the box
    int fedEnd_ = 0;    // end of the chunks fed so far
    int scanPos_ = 0;   // where the next paragraph to lay out begins
    int tailStart_ = 0; // start of the paragraph after the last break that more text cannot change
    bool scanDone_ = false;            // every line of the box is in boxLines_
    std::deque<DisplayLine> boxLines_; // display lines of the box laid out so far, from boxStart_
    int pages_ = 0;
    int lastPageStart_ = 0;
    bool started_ = false;
    bool finished_ = false;
    QString lastBox_;
};
