#include "contents/ContentsPages.h"

#include <algorithm>

std::vector<qint64> pageStarts(const std::vector<QString>& pages, int count) {
    std::vector<qint64> starts;
    const auto n = std::min(static_cast<size_t>(std::max(count, 0)), pages.size());
    starts.reserve(n);
    qint64 at = 0;
    for (size_t i = 0; i < n; ++i) {
        starts.push_back(at);
        // The page's own text lies between the leading CR LF and the CR LF CR LF of the
        // foot; neither the indent nor the number holds a line break.
        const qsizetype foot = pages[i].lastIndexOf(QStringLiteral("\r\n\r\n"));
        at += std::max<qsizetype>(foot - 2, 0);
    }
    return starts;
}

int pageHolding(const std::vector<qint64>& starts, qint64 offset) {
    if (starts.empty()) return 0;
    const auto after = std::upper_bound(starts.cbegin() + 1, starts.cend(), offset);
    return static_cast<int>(after - starts.cbegin());
}
