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
// Instead of laying the box out again after every cut, the paginator keeps the display-line
// starts of the box and lays each paragraph out once: a line of a paragraph ends where it
// ends whether the paragraph is laid out from its own start or from one of its line starts.
// Only the paragraph that a chunk boundary cuts short is laid out again when the next chunk
// arrives. The line starts of whole paragraphs may come from a ParagraphLayouts table,
// filled ahead of the cutter by a worker thread or kept from an earlier run.
#include <QFont>
#include <QString>
#include <deque>

class ParagraphLayouts;
class TextMeasurer;

// Every run of two or more LF becomes one LF; CR LF pairs are left alone.
QString collapseLfRuns(const QString& text);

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

class Paginator {
  public:
    // `linesPerPage` below 2 is taken as 2, so every page holds at least one line of text.
    // The measurer must outlive the paginator.
    Paginator(const TextMeasurer& measurer, int linesPerPage, QString spaces);

    // Starts a run over the book's text (see paginationSource; it is applied here again).
    // layouts, when given, must be made for that text and the measurer's layout; it is
    // ignored otherwise. It must outlive the run.
    void start(const QString& text, ParagraphLayouts* layouts = nullptr);
    // Makes the next page string. False, with pageString untouched, once the last page has
    // been made (or before start).
    bool nextPage(QString& pageString);
    // True once the last page has been made.
    bool finished() const { return finished_; }
    int pagesMade() const { return pages_; }
    // The lines-per-page value the pages are cut with (at least 2).
    int linesPerPage() const { return lines_; }
    // What the measuring box holds now: the text not yet cut into pages, or, once the run
    // has finished, the last page's head, text and fill.
    QString measuringBoxText() const;

  private:
    bool boxHasMoreLinesThan(int lines);
    bool layOutNextParagraph();
    void feedNextChunk();
    bool moreToFeed() const { return fedEnd_ < text_.size(); }
    QString pageString(QStringView body) const;

    const TextMeasurer& measurer_;
    ParagraphLayouts* layouts_ = nullptr;
    int lines_;
    QString spaces_;

    QString text_;      // the whole text; the box holds text_[boxStart_, fedEnd_)
    int boxStart_ = 0;  // first character of the box
    int fedEnd_ = 0;    // end of the chunks fed so far
    int scanPos_ = 0;   // where the next paragraph to lay out begins
    int tailStart_ = 0; // start of the paragraph after the last break that more text cannot change
    bool scanDone_ = false;  // every line of the box is in starts_
    std::deque<int> starts_; // display-line starts of the box laid out so far, from boxStart_
    int pages_ = 0;
    bool started_ = false;
    bool finished_ = false;
    QString lastBox_;
};
