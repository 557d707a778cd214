#pragma once
// The index search as plainly as it can be written: every page upper-cased afresh and
// searched for the upper-cased word. The oracle for the kept copies and the matcher.
#include <QString>
#include <vector>

inline std::vector<int> literalPagesContaining(const std::vector<QString>& pages, int pageCount,
                                               const QString& word) {
    std::vector<int> hits;
    const QString wanted = word.toUpper();
    for (int n = 1; n <= pageCount; ++n)
        if (pages[static_cast<size_t>(n - 1)].toUpper().contains(wanted)) hits.push_back(n);
    return hits;
}
