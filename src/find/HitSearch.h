#pragma once
// Looking for a query in the folded book, a stretch at a time.
//
// The query is folded as the book was and looked for in the folded text eight places at a
// time: the first and the last character of each window are compared with the needle's at
// once (SSE2, where the processor has it), and only where both agree is the rest compared.
// Few windows get that far, even for a common word. A place found is mapped back to the book's
// characters; a hit takes the marks that follow its last letter with it. With "Match case"
// or "Match accents" the place is then checked in that stricter form. Hits do not overlap:
// the search goes on after the end of each one.
//
// The search works through the folded text in stretches, so that the window can run its
// events in between, and goes on where it stopped when more text comes (a phrase that runs
// from the text searched into the new one is found then).
#include "find/Folding.h"

#include <QString>
#include <string>
#include <vector>

class BookText;

struct Hit {
    int start = 0;     // first character in the book's text
    int end = 0;       // after the last
    int foldedEnd = 0; // where the search went on after it, in the folded text
};

class HitSearch {
  public:
    // Starts over with this query; the hits found before go. A query that folds to nothing
    // or to white space alone finds nothing.
    void start(const QString& query, FindOptions options);
    // No query: finds nothing.
    void clear();
    bool active() const { return !needle_.empty(); }
    const QString& query() const { return query_; }
    FindOptions options() const { return options_; }

    // Looks at up to `budget` more characters of the folded book, stopping early once
    // maxHits hits have been added; gives the number added.
    int searchMore(const BookText& book, size_t budget, int maxHits);
    // Everything folded so far has been looked at.
    bool caughtUp(const BookText& book) const;
    // The book's text was replaced from `at` on: the hits that reach there go, and the search
    // goes back to look at the new text. Gives the number of hits left.
    int cutBack(const BookText& book, qsizetype at);

    const std::vector<Hit>& hits() const { return hits_; }

  private:
    bool confirmed(const BookText& book, const Hit& hit);

    QString query_;
    FindOptions options_;
    std::u16string needle_;       // the query folded the default way
    std::u16string strictNeedle_; // the query in the stricter form, when one is asked for
    CharFolder strict_;
    size_t from_ = 0; // the first folded place not yet looked at
    std::vector<Hit> hits_;
};

// A hit in its context, about `around` characters either side, on one line: every run of
// white space is one blank. hitFrom and hitLength give the hit within the text.
struct HitContext {
    QString text;
    int hitFrom = 0;
    int hitLength = 0;
};
HitContext contextOf(const QString& bookText, const Hit& hit, int around = 30);
