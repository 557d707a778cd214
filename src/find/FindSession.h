#pragma once
// One search of the open book, as the find window runs it: the book's text as the pages
// hand it over (BookText), the hits of the query (HitSearch), the list model that shows them,
// and the way from a hit to the pages it stands on.
//
// The work is done in steps that each take a bounded stretch of the book, so that the window
// runs its events in between; the window calls step() from a zero timer while it says there
// is work, and again whenever the pagination hands over more pages. A new pagination keeps
// the hits (places in the book's text) and maps them to the new pages as they come; until
// its page has come, a hit has no page (0).
#include "find/BookText.h"
#include "find/HitSearch.h"

#include <QAbstractListModel>
#include <functional>
#include <memory>

struct ReaderState;
class FindSession;

// The hits in book order, one row each: the page and the hit in its context.
class HitListModel : public QAbstractListModel {
    Q_OBJECT
  public:
    enum Role {
        PageRole = Qt::UserRole + 1, // the page of the hit, 0 while it is not known
        ContextRole,                 // the hit in its context, on one line
        HitFromRole,                 // where the hit begins in the context
        HitLengthRole,               // how long it is there
    };
    explicit HitListModel(const FindSession& session);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  private:
    friend class FindSession;
    void publish(); // rows for the hits found since the last call
    void cutTo(int rows);
    void resetWith(const std::function<void()>& change);
    void pagesChanged();

    const FindSession& session_;
    int rows_ = 0;
};

// Where a hit stands on the pages: characters [from, to) of page `page`'s page string, and
// when it runs on into the next page, [PageHeadLength, nextTo) of that one's.
struct HitPlace {
    int page = 0; // 0: not known yet
    int from = 0;
    int to = 0;
    int nextTo = 0; // 0: the hit ends on its own page
};

class FindSession {
  public:
    explicit FindSession(const ReaderState& state);
    ~FindSession();
    FindSession(const FindSession&) = delete;
    FindSession& operator=(const FindSession&) = delete;

    // How much one step takes on: characters of new text folded or searched, hits added.
    static constexpr qsizetype StepChars = qsizetype{256} * 1024;
    static constexpr int StepHits = 4000;

    // A new search; the hits of the last one go.
    void setQuery(const QString& query, FindOptions options);
    // A book was closed or opened: its text, the query and the hits go.
    void forgetBook();
    // Takes in more pages and searches more of the text. True while work is left that can be
    // done now; false once everything handed over has been searched (or there is no query).
    bool step(qsizetype budget = StepChars, int maxHits = StepHits);
    // Steps until no work is left.
    void runToEnd();
    // Whether there is work that step() can do now.
    bool hasWork() const;

    HitListModel& model() { return *model_; }
    const BookText& book() const { return book_; }
    const HitSearch& search() const { return search_; }
    int hitCount() const { return static_cast<int>(search_.hits().size()); }
    // The page of a hit, 0 while the current pagination has not reached it.
    int pageOfHit(int row) const;
    HitPlace placeOf(int row) const;
    HitContext contextOfHit(int row) const;

    // The hit Next goes to from `current` (-1: none on show yet, then the first hit on or
    // after the spread whose left page is `spread`), and Previous likewise (the last hit on
    // or before that spread). Both go round at the ends; -1 when there is no hit.
    int nextRow(int current, int spread) const;
    int previousRow(int current, int spread) const;
    // The same, once the search has gone far enough to know it: it steps until then (to the
    // end of the book when going round).
    int stepToNextRow(int current, int spread);
    int stepToPreviousRow(int current, int spread);

  private:
    const ReaderState& state_;
    BookText book_;
    HitSearch search_;
    std::unique_ptr<HitListModel> model_;
};

// The count of hits, or which one is on show, in plain words: "No hits", "1 hit",
// "120 hits", "3 of 120"; while the book is still being searched or cut, "so far" follows
// (and "Searching…" stands for no hits yet). Nothing for no query.
QString findStatusText(bool query, int hits, int current, bool finished);
