/*
 * Builds one continuous searchable text from the paginated pages, a budgeted slice at a time, and
 * maps offsets in it to page numbers and back. Each catchUp call compares the next pages with the
 * text already held, appends or replaces only what differs, and records where each page starts.
 * The lookups trust just the part up to end_, since text_ may run on past it with an earlier
 * pagination's text.
 */
#include "find/BookText.h"

#include "core/ReaderState.h"
#include "pages/Paginator.h"

#include <QChar>
#include <algorithm>

namespace {
size_t pagesIn(const ReaderState& state) {
    return std::min(static_cast<size_t>(std::max(state.PageCount, 0)), state.Pages.size());
}
} // namespace

void BookText::clear() {
    text_.clear();
    folded_.clear();
    starts_.clear();
    end_ = 0;
    valid_ = false;
}

bool BookText::follows(const ReaderState& state) const {
    return valid_ && generation_ == state.PagesGeneration;
}

bool BookText::caughtUp(const ReaderState& state) const {
    return follows(state) && starts_.size() == pagesIn(state);
}

BookText::CatchUp BookText::catchUp(const ReaderState& state, qsizetype budget) {
    CatchUp result;
    const size_t count = pagesIn(state);
    // Only the page starts are dropped; text_ stays, so that the new pages can be matched against
    // it.
    if (!valid_ || generation_ != state.PagesGeneration || starts_.size() > count) {
        starts_.clear();
        end_ = 0;
        generation_ = state.PagesGeneration;
        valid_ = true;
        result.newPagination = true;
    }
    qsizetype folded = 0;
    // Only newly folded characters use up the budget, so matching pages pass freely and a page is
    // never split between calls.
    while (starts_.size() < count && folded < budget) {
        const QStringView page = pageTextOf(state.Pages[starts_.size()]);
        starts_.push_back(end_);
        // The part of the page that is the text kept already.
        const QStringView kept = QStringView(text_).sliced(end_);
        const qsizetype same =
            std::mismatch(page.begin(), page.begin() + std::min(page.size(), kept.size()),
                          kept.begin())
                .first -
            page.begin();
        if (same < page.size()) {
            qsizetype from = end_ + same;
            // When from equals text_.size(), the page merely extends the text and nothing is cut.
            if (from < text_.size()) { // the page differs from the text kept
                // Never between the halves of a surrogate pair.
                if (from > end_ && text_.at(from - 1).isHighSurrogate()) --from;
                text_.truncate(from);
                folded_.truncate(text_);
                result.cutBackTo = result.cutBackTo < 0 ? from : std::min(result.cutBackTo, from);
            }
            const QStringView rest = page.sliced(from - end_);
            text_.append(rest);
            folded_.append(rest);
            folded += rest.size();
        }
        end_ += page.size();
    }
    result.more = starts_.size() < count;
    return result;
}

int BookText::pageOf(qsizetype offset) const {
    if (starts_.empty() || offset < 0 || offset >= end_) return 0;
    // With starts 0, 100, 250, offset 100 gives the third entry, hence page 2.
    const auto next = std::upper_bound(starts_.begin(), starts_.end(), offset);
    return static_cast<int>(next - starts_.begin()); // from 1
}

qsizetype BookText::pageStart(int page) const {
    if (page < 1 || page > pagesTaken()) return -1;
    return starts_[static_cast<size_t>(page) - 1];
}

qsizetype BookText::pageEnd(int page) const {
    if (page < 1 || page > pagesTaken()) return -1;
    return page == pagesTaken() ? end_ : starts_[static_cast<size_t>(page)];
}
