// What every fuzz target of a book reader checks of the text it gets: its lines end in
// CR LF, with no lone CR or LF anywhere.
#pragma once

#include <QString>

inline bool linesEndInCrLf(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\r') && (i + 1 == text.size() || text[i + 1] != u'\n'))
            return false;
        if (text[i] == QLatin1Char('\n') && (i == 0 || text[i - 1] != u'\r')) return false;
    }
    return true;
}
