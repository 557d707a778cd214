/*
 * Finds a reading place again after the text has changed, by searching for the words that stood
 * there. The new text is squeezed so that line breaks and indents don't hinder the search, and
 * each hit is mapped back to its real position. The proportional position decides between several
 * hits and is the answer when there is none.
 */
#include "open/Reconversion.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <vector>

namespace {
// The text with every run of white space one blank, and where each of its characters stands
// in the text.
struct Squeezed {
    QString text;
    std::vector<qint64> at;
};

Squeezed squeeze(QStringView text) {
    Squeezed s;
    s.text.reserve(text.size());
    s.at.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isSpace()) {
            // Leading white space is dropped and a run keeps its first position: "a", two blanks,
            // "b" gives "a b" with places 0, 1, 3.
            if (s.text.isEmpty() || s.text.back() == QLatin1Char(' ')) continue;
            s.text += QLatin1Char(' ');
        } else {
            s.text += text[i];
        }
        s.at.push_back(i);
    }
    return s;
}
} // namespace

qint64 PlaceInNewText(const QString& oldText, qint64 oldPosition, const QString& newText) {
    oldPosition = std::clamp<qint64>(oldPosition, 0, oldText.size());
    // Position 50 of 200 in a new text of 400 characters gives 100.
    const qint64 share = oldText.isEmpty()
                             ? 0
                             : static_cast<qint64>(static_cast<double>(oldPosition) /
                                                   static_cast<double>(oldText.size()) *
                                                   static_cast<double>(newText.size()));
    QStringList words = QStringView(oldText)
                            .mid(oldPosition, 200)
                            .toString()
                            .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    // The 200-character window may end inside a word, which would match nothing; a sole word is
    // kept all the same.
    if (oldPosition + 200 < oldText.size() && words.size() > 1) words.removeLast(); // cut short
    if (words.size() > 8) words.resize(8);
    const Squeezed squeezed = squeeze(newText);
    for (; !words.isEmpty(); words.removeLast()) {
        const QString key = words.join(QLatin1Char(' '));
        qint64 best = -1;
        for (qsizetype i = squeezed.text.indexOf(key); i >= 0;
             i = squeezed.text.indexOf(key, i + 1)) {
            const qint64 at = squeezed.at[static_cast<size_t>(i)];
            if (best < 0 || std::abs(at - share) < std::abs(best - share)) best = at;
            // Hits come in rising order, so the first one past the share ends the search.
            if (at > share) break; // the later ones are farther still
        }
        if (best >= 0) return best;
    }
    return std::clamp<qint64>(share, 0, newText.size());
}
