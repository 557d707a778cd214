/*
 * Keeps an upper-cased UTF-8 copy of the pages and answers word searches from it. Each search
 * first brings the copy up to date, then collects all hits, and only then runs the callback once
 * per hit. The callback may change the page store, so generation and page count are compared again
 * after it returns.
 */
#include "index/PageSearch.h"

#include "core/ReaderState.h"

#include <QStringView>
#include <algorithm>
#include <cstring>

namespace {
// PageCount may be negative or exceed the stored pages; the result is clamped to 0 and
// Pages.size(), so indexes below it are valid.
size_t pagesIn(const ReaderState& state) {
    return std::min(static_cast<size_t>(std::max(state.PageCount, 0)), state.Pages.size());
}
} // namespace

void PageSearch::clear() {
    valid_ = false;
    upper_.clear();
    pageStarts_.clear();
    textPages_.clear();
}

bool PageSearch::catchUp(const ReaderState& state, const std::function<void()>& between) {
    const size_t count = pagesIn(state);
    // Fewer pages than were cached also forces a rebuild, even under the same generation.
    if (!valid_ || generation_ != state.PagesGeneration || pageStarts_.size() > count) {
        clear();
        generation_ = state.PagesGeneration;
        valid_ = true;
    }
    // Within one pagination pages are only added at the end, never changed. Events may run
    // between two pages only, after every slice of characters.
    qsizetype slice = 0;
    while (pageStarts_.size() < count) {
        const QString& page = state.Pages[pageStarts_.size()];
        pageStarts_.push_back(upper_.size());
        if (QStringView(page).isValidUtf16()) {
            const QByteArray bytes = page.toUpper().toUtf8();
            upper_.append(bytes.constData(), static_cast<size_t>(bytes.size()));
        } else {
            // Such a page adds only its zero byte to upper_, which keeps pageStarts_ aligned with
            // the page indexes.
            textPages_.push_back(static_cast<int>(pageStarts_.size()) - 1);
        }
        upper_.push_back('\0');
        slice += page.size();
        if (between && slice >= SliceChars && pageStarts_.size() < count) {
            slice = 0;
            const unsigned generation = state.PagesGeneration;
            between();
            // Pages added meanwhile are left for the next call, since count stays fixed.
            if (state.PagesGeneration != generation || pagesIn(state) < count) return false;
        }
    }
    return true;
}

PageHits PageSearch::pagesContaining(const ReaderState& state, const QString& word,
                                     const std::function<void()>& afterHit) {
    PageHits hits;
    if (!catchUp(state, afterHit)) {
        hits.interrupted = true;
        return hits;
    }
    const QString wanted = word.toUpper();
    const size_t count = pageStarts_.size();
    std::vector<int>& found = hits.pages;
    if (!QStringView(wanted).isValidUtf16() || wanted.contains(QChar(0))) {
        for (size_t i = 0; i < count; ++i) // the plain way
            if (state.Pages[i].toUpper().contains(wanted)) found.push_back(static_cast<int>(i) + 1);
    } else {
        const QByteArray needle = wanted.toUtf8();
        const char* text = upper_.data();
        const size_t size = upper_.size();
        size_t from = 0;
        while (from < size) {
            const void* at = memmem(text + from, size - from, needle.constData(),
                                    static_cast<size_t>(needle.size()));
            if (!at) break;
            const size_t offset = static_cast<size_t>(static_cast<const char*>(at) - text);
            // The first start beyond the hit belongs to the following page, so its index is the
            // 1-based number of the page hit. With "AB" and "CAB" the starts are 0 and 3; a hit at
            // offset 4 gives end, index 2, page 2.
            const auto next = std::upper_bound(pageStarts_.begin(), pageStarts_.end(), offset);
            found.push_back(static_cast<int>(next - pageStarts_.begin())); // 1-based
            from = next == pageStarts_.end() ? size : *next;
        }
        if (!textPages_.empty()) {
            for (int i : textPages_)
                if (state.Pages[static_cast<size_t>(i)].toUpper().contains(wanted))
                    found.push_back(i + 1);
            // The text pages were appended after the other hits, so order must be restored; an
            // empty word can find such a page both ways.
            std::sort(found.begin(), found.end());
            found.erase(std::unique(found.begin(), found.end()), found.end());
        }
    }
    // The pages were all read before any event could run; events that change them make the
    // result stale, and the caller hears of it.
    if (afterHit) {
        const unsigned generation = state.PagesGeneration;
        for (size_t i = 0; i < found.size(); ++i) {
            afterHit();
            if (state.PagesGeneration != generation || pagesIn(state) < count) {
                // The pages found stay in the result here, so callers must test interrupted first.
                hits.interrupted = true;
                return hits;
            }
        }
    }
    return hits;
}
