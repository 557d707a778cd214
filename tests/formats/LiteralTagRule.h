#pragma once
// The tag rule of markup conversion written out step by step, the way the reader's users
// know it: the oracle for the one-pass RemoveTags in the tests and the fuzz target.
#include <QString>
#include <optional>

// The tag rule exactly as the reader describes it, step by step. Returns nothing when the
// rule would go round for ever (no tag removed while a "<" still comes before a ">").
inline std::optional<QString> literalTagRule(QString line) {
    for (;;) {
        const qsizetype a = line.indexOf(QLatin1Char('<'));
        const qsizetype b = line.indexOf(QLatin1Char('>'));
        bool removed = false;
        if (a >= 0 && b >= 0) {
            const qsizetype c = line.indexOf(QLatin1Char('<'), a + 1);
            if (a < b && (c < 0 || b < c)) {
                line = line.left(a) + line.mid(b + 1);
                removed = true;
            }
        }
        const qsizetype first = line.indexOf(QLatin1Char('<'));
        const qsizetype close = line.indexOf(QLatin1Char('>'));
        if (first < 0 || close < 0) return line;
        if (!(first < close)) return line;
        if (!removed) return std::nullopt;
    }
}
