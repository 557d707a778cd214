#include "index/PageSearch.h"

#include "core/ReaderState.h"

#include <QStringMatcher>

void PageSearch::clear() {
    valid_ = false;
    upper_.clear();
}

void PageSearch::catchUp(const ReaderState& state) {
    if (!valid_ || generation_ != state.PagesGeneration) {
        upper_.clear();
        generation_ = state.PagesGeneration;
        valid_ = true;
    }
    // Within one pagination pages are only added at the end, never changed.
    const size_t count =
        std::min(static_cast<size_t>(std::max(state.PageCount, 0)), state.Pages.size());
    if (upper_.size() > count) upper_.resize(count);
    upper_.reserve(count);
    while (upper_.size() < count)
        upper_.push_back(state.Pages[upper_.size()].toUpper());
}

PageHits PageSearch::pagesContaining(const ReaderState& state, const QString& word,
                                     const std::function<void()>& afterHit) {
    PageHits hits;
    catchUp(state);
    const unsigned generation = state.PagesGeneration;
    const QString pattern = word.toUpper();
    const QStringMatcher matcher(pattern, Qt::CaseSensitive);
    const size_t count = upper_.size();
    for (size_t i = 0; i < count; ++i) {
        if (matcher.indexIn(upper_[i]) < 0) continue;
        hits.pages.push_back(static_cast<int>(i) + 1);
        if (afterHit) {
            afterHit();
            // Events may have cut the book anew, closed it, or run another search.
            if (state.PagesGeneration != generation || !valid_ || generation_ != generation ||
                upper_.size() < count ||
                static_cast<size_t>(std::max(state.PageCount, 0)) < count) {
                hits.interrupted = true;
                return hits;
            }
        }
    }
    return hits;
}
