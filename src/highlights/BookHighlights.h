#pragma once
// The highlights of the open book as the reader works with them: placed in the text the
// pages are cut from when the book comes up (Highlights.h), added, given a note or a colour,
// removed and brought back, every change kept in the highlights file at once; where each
// stands in the pages of the current cut; and the list taken away as Markdown.
#include "highlights/Highlights.h"

#include <QColor>
#include <QString>
#include <vector>

struct ReaderState;

// The ground a highlight of the colour is drawn on over paper of that colour: a light tint
// on light paper (Day, Sepia), a deep shade on dark paper (Night), so the ink stays legible.
QColor highlightFill(HighlightColour colour, const QColor& paper);

// A highlight's stretch of one page's page string: characters [from, to), and which
// highlight it is (its index in the list).
struct PageStretch {
    int from = 0;
    int to = 0;
    size_t highlight = 0;
};
// The stretches of the highlights (not the lost ones) on page `page` (from 1) of the
// current cut; none for a page that is not there.
std::vector<PageStretch> stretchesOnPage(const ReaderState& s, int page,
                                         const std::vector<Highlight>& highlights);
// The characters [from, to) of page `page`'s page string as a stretch of the text the pages
// are cut from, kept to the page's text (its head and number line are no part of the book);
// from == to when nothing of the text is in it.
std::pair<qint64, qint64> bookStretchOf(const ReaderState& s, int page, int from, int to);
// The page of the current cut that holds the highlight's first character; 0 when there are
// no pages.
int pageOfHighlight(const ReaderState& s, const Highlight& highlight);

// The book's highlights as Markdown: its title as the heading, its author under it, then each
// highlight as a quote of its passage (taken from the text where it stands), a line with its
// page and colour, and its note.
QString highlightsMarkdown(const QString& title, const QString& author,
                           const std::vector<Highlight>& highlights,
                           const std::vector<int>& pages, const QString& text);

class BookHighlights {
  public:
    // Reads the highlights file in the program directory at start; what the reader is told
    // about a damaged file (set aside), else empty.
    QString load(const QString& programDir, const QString& scratchFile);

    // The book on show (by its path as the reading list holds it, or its own path) with the
    // text its pages are cut from: its highlights are placed in that text. The same book
    // with the same text again changes nothing.
    void follow(const QString& book, const QString& text);
    void close();
    bool hasBook() const { return !book_.isEmpty(); }
    const QString& text() const { return text_; }

    // In book order.
    const std::vector<Highlight>& highlights() const { return current_; }
    // The highlight (not a lost one) that holds the character at position, the one that
    // begins last; -1 for none.
    int highlightAt(qint64 position) const;

    // Each change is kept at once; an error text when the file could not be written.
    // add gives the index of the new highlight in *index.
    QString add(qint64 from, qint64 to, HighlightColour colour, const QString& note, int* index);
    QString setNote(size_t i, const QString& note);
    QString setColour(size_t i, HighlightColour colour);
    QString remove(size_t i);
    // Brings the highlight removed last back (while the list is open); -1 when none was.
    QString undoRemove(int* index);
    bool canUndo() const { return !removed_.empty(); }
    void forgetUndo() { removed_.clear(); }

    HighlightColour lastColour() const { return store_.lastColour(); }

  private:
    QString save();
    int indexOf(const Highlight& h) const;

    HighlightStore store_;
    QString file_, scratch_;
    bool savable_ = true; // false while a damaged file could not be set aside
    QString book_, text_;
    std::vector<Highlight> current_;
    std::vector<Highlight> removed_;
};
