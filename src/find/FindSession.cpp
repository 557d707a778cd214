/*
 * Holds the hits of one query and translates between rows of the list, offsets in the book's text
 * and characters on its pages. step() moves everything forward: it takes in pages, drops hits
 * whose text changed, searches on and then tells the model. The model stores no hits, just the
 * number of rows it has announced, and asks the session for the rest. Next and Previous look hits
 * up by their start, and their stepping forms run step() until the answer can no longer change or
 * the work runs out.
 */
#include "find/FindSession.h"

#include "core/ReaderState.h"
#include "pages/Paginator.h"

#include <algorithm>

// ---- The list model -----------------------------------------------------------------------

HitListModel::HitListModel(const FindSession& session) : session_(session) {}

int HitListModel::rowCount(const QModelIndex& parent) const {
    // The announced count, not hitCount(): between a search and publish() there are more hits than
    // the view has been told of.
    return parent.isValid() ? 0 : rows_;
}

QVariant HitListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_) return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
        const int page = session_.pageOfHit(row);
        // The form of arg() with two strings fills both places in one pass, so a "%1" in the
        // book's own text is left as it is.
        return QStringLiteral("Page %1: %2")
            .arg(page > 0 ? QString::number(page) : QStringLiteral("…"),
                 session_.contextOfHit(row).text);
    }
    case PageRole:
        return session_.pageOfHit(row);
    case ContextRole:
        return session_.contextOfHit(row).text;
    case HitFromRole:
        return session_.contextOfHit(row).hitFrom;
    case HitLengthRole:
        return session_.contextOfHit(row).hitLength;
    default:
        return {};
    }
}

void HitListModel::publish() {
    const int count = session_.hitCount();
    if (count <= rows_) return;
    // Both ends are inclusive: going from 120 rows to 150 inserts 120 to 149. An equal count has
    // returned above, as it would make an empty range.
    beginInsertRows(QModelIndex(), rows_, count - 1);
    rows_ = count;
    endInsertRows();
}

void HitListModel::cutTo(int rows) {
    if (rows >= rows_) return;
    beginRemoveRows(QModelIndex(), rows, rows_ - 1);
    rows_ = rows;
    endRemoveRows();
}

void HitListModel::resetWith(const std::function<void()>& change) {
    beginResetModel();
    // The hits must change between the two reset calls, and the rows be counted after it, so that
    // the view drops its old indexes first.
    change();
    rows_ = session_.hitCount();
    endResetModel();
}

void HitListModel::pagesChanged() {
    // The context roles are left out, because new pages change a hit's number and not the text
    // around it.
    if (rows_ > 0)
        emit dataChanged(index(0), index(rows_ - 1), {Qt::DisplayRole, Qt::ToolTipRole, PageRole});
}

// ---- The session --------------------------------------------------------------------------

FindSession::FindSession(const ReaderState& state)
    : state_(state), model_(std::make_unique<HitListModel>(*this)) {}

// model_ is declared last and so destroyed first, while the text and the hits it reads still
// exist.
FindSession::~FindSession() = default;

void FindSession::setQuery(const QString& query, FindOptions options) {
    // book_ is kept, so the new query runs over the text already taken in.
    model_->resetWith([&] { search_.start(query, options); });
}

void FindSession::forgetBook() {
    model_->resetWith([&] {
        search_.clear();
        book_.clear();
    });
}

bool FindSession::step(qsizetype budget, int maxHits) {
    if (!search_.active()) return false;
    bool newPages = false;
    if (!book_.caughtUp(state_)) {
        const BookText::CatchUp caught = book_.catchUp(state_, budget);
        // Must come before publish(), which only adds rows. With 100 rows, a cut to 40 and 30 new
        // hits, publish() would see 70 against 100, do nothing and leave 30 rows without a hit.
        if (caught.cutBackTo >= 0) model_->cutTo(search_.cutBack(book_, caught.cutBackTo));
        newPages = true;
    }
    search_.searchMore(book_, static_cast<size_t>(budget), maxHits);
    model_->publish();
    if (newPages) model_->pagesChanged();
    return hasWork();
}

bool FindSession::hasWork() const {
    return search_.active() && (!book_.caughtUp(state_) || !search_.caughtUp(book_));
}

void FindSession::runToEnd() {
    while (step()) {
    }
}

int FindSession::pageOfHit(int row) const {
    // Pages of a pagination before the current one say nothing.
    if (row < 0 || row >= hitCount() || !book_.follows(state_)) return 0;
    return book_.pageOf(search_.hits()[static_cast<size_t>(row)].start);
}

HitContext FindSession::contextOfHit(int row) const {
    // Also met while rows are being removed: the search has dropped the hits before cutTo() tells
    // the view.
    if (row < 0 || row >= hitCount()) return {};
    return contextOf(book_.text(), search_.hits()[static_cast<size_t>(row)]);
}

// For a page whose text is [1000, 1500) and a hit at [1490, 1520), from is 490, to is 500 and
// nextTo is 20, each plus PageHeadLength. While the next page has not been taken in, nextTo stays
// 0; a hit that outruns that page too is cut at its end.
HitPlace FindSession::placeOf(int row) const {
    HitPlace place;
    const int page = pageOfHit(row);
    if (page == 0) return place;
    const Hit& hit = search_.hits()[static_cast<size_t>(row)];
    const qsizetype start = book_.pageStart(page);
    const qsizetype end = book_.pageEnd(page);
    place.page = page;
    place.from = static_cast<int>(hit.start - start) + PageHeadLength;
    place.to = static_cast<int>(std::min<qsizetype>(hit.end, end) - start) + PageHeadLength;
    if (hit.end > end && page < book_.pagesTaken()) {
        const qsizetype nextEnd = book_.pageEnd(page + 1);
        place.nextTo =
            static_cast<int>(std::min<qsizetype>(hit.end, nextEnd) - end) + PageHeadLength;
    }
    return place;
}

namespace {
// The first hit that starts at or after `offset`.
int firstHitFrom(const std::vector<Hit>& hits, qsizetype offset) {
    // Relies on the hits being sorted by start. With starts 10, 40 and 90, offset 40 gives row 1
    // and offset 95 gives 3, the count, meaning none.
    const auto at = std::lower_bound(hits.begin(), hits.end(), offset,
                                     [](const Hit& h, qsizetype o) { return h.start < o; });
    return static_cast<int>(at - hits.begin());
}

// Where the spread whose left page is `spread` begins and ends in the text; a spread the
// pages do not reach yet lies past all of it.
std::pair<qsizetype, qsizetype> spreadBounds(const BookText& book, int spread) {
    const int last = book.pagesTaken();
    if (last == 0) return {0, 0};
    if (spread > last) return {book.pageEnd(last), book.pageEnd(last)};
    // With nine pages, spread 4 covers pages 4 and 5, spread 9 just page 9, and spread 0 just page
    // 1.
    const int right = std::min(spread + 1, last);
    return {book.pageStart(std::max(spread, 1)), book.pageEnd(right)};
}
} // namespace

int FindSession::nextRow(int current, int spread) const {
    const int count = hitCount();
    if (count == 0) return -1;
    if (current >= 0 && current < count) return (current + 1) % count;
    const int row = firstHitFrom(search_.hits(), spreadBounds(book_, spread).first);
    return row < count ? row : 0;
}

int FindSession::previousRow(int current, int spread) const {
    const int count = hitCount();
    if (count == 0) return -1;
    // Adding count keeps the sum from going negative: from row 0 of 10 it gives 9.
    if (current >= 0 && current < count) return (current + count - 1) % count;
    // The row before the first hit past the spread is the last one that starts on or before it; -1
    // means there is none, and it goes round to the end.
    const int row = firstHitFrom(search_.hits(), spreadBounds(book_, spread).second) - 1;
    return row >= 0 ? row : count - 1;
}

int FindSession::stepToNextRow(int current, int spread) {
    // Until a step has followed the current pagination, the page bounds used below belong to the
    // old one.
    if (!book_.follows(state_)) step();
    for (;;) {
        const int count = hitCount();
        // From the last hit found so far it cannot go round yet: more may follow, so it steps
        // until one turns up or the work ends.
        if (current >= 0 && current + 1 < count) return current + 1;
        if (current < 0) {
            const int row = firstHitFrom(search_.hits(), spreadBounds(book_, spread).first);
            if (row < count) return row;
        }
        if (!step()) return nextRow(current, spread);
    }
}

int FindSession::stepToPreviousRow(int current, int spread) {
    if (!book_.follows(state_)) step();
    for (;;) {
        const int count = hitCount();
        // Row 0 is not answered here, because going back from it needs the last hit of the whole
        // book.
        if (current > 0 && current < count) return current - 1;
        // The last hit before the end of the spread is known once a hit past it is.
        if (current < 0 && count > 0 &&
            search_.hits().back().start >= spreadBounds(book_, spread).second)
            return previousRow(current, spread);
        if (!step()) return previousRow(current, spread);
    }
}

QString findStatusText(bool query, int hits, int current, bool finished) {
    if (!query) return {};
    const QString soFar = finished ? QString() : QStringLiteral(" so far");
    // Rows count from 0 and the reader from 1: row 2 of 120 hits in an unfinished search reads "3
    // of 120 so far".
    if (current >= 0 && current < hits)
        return QStringLiteral("%1 of %2").arg(current + 1).arg(hits) + soFar;
    if (hits == 0) return finished ? QStringLiteral("No hits") : QStringLiteral("Searching…");
    if (hits == 1) return QStringLiteral("1 hit") + soFar;
    return QStringLiteral("%1 hits").arg(hits) + soFar;
}
