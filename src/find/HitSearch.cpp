#include "find/HitSearch.h"

#include "find/BookText.h"

#include <QChar>
#include <algorithm>
#include <bit>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

void HitSearch::clear() {
    query_.clear();
    needle_.clear();
    strictNeedle_.clear();
    hits_.clear();
    from_ = 0;
}

void HitSearch::start(const QString& query, FindOptions options) {
    clear();
    query_ = query;
    options_ = options;
    CharFolder loose;
    needle_ = loose.foldText(query);
    if (needle_.find_first_not_of(u' ') == std::u16string::npos) {
        needle_.clear();
        return;
    }
    if (options.strict()) {
        strict_ = CharFolder(options);
        strictNeedle_ = strict_.foldText(query);
    }
}

bool HitSearch::caughtUp(const BookText& book) const {
    return !active() || from_ + needle_.size() > book.folded().folded().size();
}

bool HitSearch::confirmed(const BookText& book, const Hit& hit) {
    if (!options_.strict()) return true;
    const QStringView found = QStringView(book.text()).sliced(hit.start, hit.end - hit.start);
    return strict_.foldText(found) == strictNeedle_;
}

namespace {
// The first window at or after `from`, starting at most at `last`, whose first and last
// characters are those of the needle and whose characters between match too; npos for none.
size_t nextWindow(const char16_t* hay, size_t from, size_t last, const std::u16string& needle) {
    const size_t n = needle.size();
    const char16_t head = needle.front();
    const char16_t tail = needle.back();
    const auto matches = [&](size_t at) {
        return n <= 2 || std::equal(needle.begin() + 1, needle.end() - 1, hay + at + 1);
    };
    size_t i = from;
#ifdef __SSE2__
    // Eight windows at a time: their first characters and their last ones are compared with
    // the needle's at once, and only the windows where both agree are looked at closer.
    const __m128i heads = _mm_set1_epi16(static_cast<short>(head));
    const __m128i tails = _mm_set1_epi16(static_cast<short>(tail));
    for (; i + 7 <= last; i += 8) {
        const __m128i firsts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + i));
        const __m128i lasts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + i + n - 1));
        auto both = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi16(firsts, heads), _mm_cmpeq_epi16(lasts, tails))));
        while (both) {
            const int bit = std::countr_zero(both);
            const size_t at = i + static_cast<size_t>(bit) / 2;
            if (matches(at)) return at;
            both &= ~(3u << bit);
        }
    }
#endif
    for (; i <= last; ++i)
        if (hay[i] == head && hay[i + n - 1] == tail && matches(i)) return i;
    return std::u16string::npos;
}
} // namespace

int HitSearch::searchMore(const BookText& book, size_t budget, int maxHits) {
    if (!active()) return 0;
    const FoldedText& folded = book.folded();
    const std::u16string& text = folded.folded();
    const size_t n = needle_.size();
    // The windows looked at this time end by here.
    const size_t windowsEnd = std::min(text.size(), from_ + n - 1 + std::min(budget, text.size()));
    if (windowsEnd < from_ + n) return 0;
    const size_t last = windowsEnd - n; // the last window's start
    const QString& original = book.text();
    int added = 0;
    size_t i = from_;
    while (added < maxHits) {
        const size_t at =
            i <= last ? nextWindow(text.data(), i, last, needle_) : std::u16string::npos;
        if (at == std::u16string::npos) {
            i = std::max(i, last + 1);
            break;
        }
        Hit hit;
        hit.start = static_cast<int>(folded.originalAt(at));
        qsizetype end = folded.originalAt(at + n - 1) + 1;
        // The marks on the last letter go with it.
        while (end < original.size() && original.at(end).isMark())
            ++end;
        hit.end = static_cast<int>(end);
        hit.foldedEnd = static_cast<int>(at + n);
        // A letter written out as two (ß as ss) may hold the needle twice: the book's
        // characters are found once, never as two hits on the same letter.
        const bool overlaps = !hits_.empty() && hit.start < hits_.back().end;
        if (overlaps || !confirmed(book, hit)) {
            i = at + 1;
            continue;
        }
        hits_.push_back(hit);
        ++added;
        i = at + n;
    }
    from_ = i;
    return added;
}

int HitSearch::cutBack(const BookText& book, qsizetype at) {
    while (!hits_.empty() && hits_.back().end > at)
        hits_.pop_back();
    if (!active()) return 0;
    // A hit may have started anywhere up to n - 1 characters before the new text.
    const size_t n = needle_.size();
    const size_t changed = book.folded().foldedAt(at);
    const size_t back = changed + 1 > n ? changed + 1 - n : 0;
    const size_t afterHits = hits_.empty() ? 0 : static_cast<size_t>(hits_.back().foldedEnd);
    from_ = std::min(from_, std::max(back, afterHits));
    return static_cast<int>(hits_.size());
}

namespace {
char32_t codePointBefore(const QString& text, qsizetype at) {
    const QChar c = text.at(at - 1);
    if (c.isLowSurrogate() && at > 1 && text.at(at - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(text.at(at - 2), c);
    return c.unicode();
}

// Whether the run of white space from `at` holds a line break between two characters written
// without spaces, which folds to nothing and is shown as nothing.
bool breakVanishes(const QString& text, qsizetype at) {
    if (at == 0) return false;
    bool hasBreak = false;
    qsizetype end = at;
    while (end < text.size() && text.at(end).isSpace()) {
        hasBreak = hasBreak || CharFolder::isLineBreak(text.at(end).unicode());
        ++end;
    }
    if (!hasBreak || end == text.size()) return false;
    char32_t next = text.at(end).unicode();
    if (QChar::isHighSurrogate(next) && end + 1 < text.size())
        next = QChar::surrogateToUcs4(text.at(end), text.at(end + 1));
    return CharFolder::writtenWithoutSpaces(codePointBefore(text, at)) &&
           CharFolder::writtenWithoutSpaces(next);
}
} // namespace

HitContext contextOf(const QString& bookText, const Hit& hit, int around) {
    const qsizetype size = bookText.size();
    qsizetype from = std::max<qsizetype>(0, hit.start - around);
    qsizetype to = std::min<qsizetype>(size, qsizetype{hit.end} + around);
    // No word cut short at either end when a blank is near, and never half a surrogate pair.
    constexpr qsizetype Near = 15;
    if (from > 0 && !bookText.at(from - 1).isSpace()) {
        for (qsizetype i = from; i < hit.start && i < from + Near; ++i) {
            if (bookText.at(i).isSpace()) {
                from = i + 1;
                break;
            }
        }
    }
    if (to < size && !bookText.at(to).isSpace()) {
        for (qsizetype i = to - 1; i >= hit.end && i > to - Near; --i) {
            if (bookText.at(i).isSpace()) {
                to = i;
                break;
            }
        }
    }
    if (from > 0 && bookText.at(from).isLowSurrogate()) --from;
    if (to < size && bookText.at(to).isLowSurrogate()) ++to;
    HitContext context;
    QString& out = context.text;
    out.reserve(to - from);
    bool inRun = false;
    for (qsizetype i = from; i < to; ++i) {
        if (i == hit.start) context.hitFrom = static_cast<int>(out.size());
        if (i == hit.end) context.hitLength = static_cast<int>(out.size()) - context.hitFrom;
        const QChar c = bookText.at(i);
        if (!c.isSpace()) {
            inRun = false;
            out.append(c);
        } else if (!inRun) { // a run of white space is one blank, or nothing
            inRun = true;
            if (!breakVanishes(bookText, i)) out.append(QChar(u' '));
        }
    }
    if (to == hit.end) context.hitLength = static_cast<int>(out.size()) - context.hitFrom;
    // No blank at either end, unless it belongs to the hit.
    if (context.hitFrom > 0 && out.startsWith(QLatin1Char(' '))) {
        out.remove(0, 1);
        --context.hitFrom;
    }
    if (out.size() > context.hitFrom + context.hitLength && out.endsWith(QLatin1Char(' ')))
        out.chop(1);
    return context;
}
