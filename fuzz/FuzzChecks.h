#pragma once
// What every fuzz target of a converter checks of the text it gets: each line ends in CR LF,
// with no lone CR or LF anywhere.
#include <QString>
#include <cstdlib>

// Aborts unless every line break of the text is CR LF; a text that is not empty must end
// in one.
inline void checkCrLfLines(const QString& text) {
    if (!text.isEmpty() && !text.endsWith(QLatin1String("\r\n"))) std::abort();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\r') && (i + 1 == text.size() || text[i + 1] != u'\n'))
            std::abort();
        if (text[i] == QLatin1Char('\n') && (i == 0 || text[i - 1] != u'\r')) std::abort();
    }
}
