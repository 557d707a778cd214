#include "find/HitSearch.h"

#include "find/BookText.h"

#include <QChar>
#include <algorithm>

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
    // How far the window moves on when its last character is c: from the last place of c
    // in the needle (but its own last place) to the needle's end. Characters are told apart
    // by their low byte, which only ever makes a move shorter.
    const size_t n = needle_.size();
    shift_.fill(n);
    for (size_t j = 0; j + 1 < n; ++j)
        shift_[needle_[j] & 0xFFu] = n - 1 - j;
}

bool HitSearch::caughtUp(const BookText& book) const {
    return !active() || from_ + needle_.size() > book.folded().folded().size();
}

bool HitSearch::confirmed(const BookText& book, const Hit& hit) {
    if (!options_.strict()) return true;
    const QStringView found = QStringView(book.text()).sliced(hit.start, hit.end - hit.start);
    return strict_.foldText(found) == strictNeedle_;
}

int HitSearch::searchMore(const BookText& book, size_t budget, int maxHits) {
    if (!active()) return 0;
    const FoldedText& folded = book.folded();
    const std::u16string& text = folded.folded();
    const size_t n = needle_.size();
    const char16_t last = needle_[n - 1];
    const char16_t* hay = text.data();
    const char16_t* needle = needle_.data();
    // Windows end by here.
    const size_t stop = from_ + n - 1 + std::min(budget, text.size());
    const size_t windowsEnd = std::min(text.size(), stop);
    const QString& original = book.text();
    int added = 0;
    size_t i = from_;
    while (i + n <= windowsEnd && added < maxHits) {
        const char16_t c = hay[i + n - 1];
        if (c != last || !std::equal(needle, needle + n - 1, hay + i)) {
            i += shift_[c & 0xFFu];
            continue;
        }
        Hit hit;
        hit.start = static_cast<int>(folded.originalAt(i));
        qsizetype end = folded.originalAt(i + n - 1) + 1;
        // The marks on the last letter go with it.
        while (end < original.size() && original.at(end).isMark())
            ++end;
        hit.end = static_cast<int>(end);
        hit.foldedEnd = static_cast<int>(i + n);
        if (!confirmed(book, hit)) {
            ++i;
            continue;
        }
        hits_.push_back(hit);
        ++added;
        i += n;
    }
    // Horspool's moves only pass windows that cannot match whatever text follows.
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
    bool blank = false;
    for (qsizetype i = from; i < to; ++i) {
        if (i == hit.start) context.hitFrom = static_cast<int>(out.size());
        if (i == hit.end) context.hitLength = static_cast<int>(out.size()) - context.hitFrom;
        const QChar c = bookText.at(i);
        const bool space = c.isSpace();
        if (space && blank) continue;
        blank = space;
        out.append(space ? QChar(u' ') : c);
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
