#pragma once
// Page stores made by hand for the find tests: page strings as the paginator makes them
// (CR LF, the page's text, CR LF CR LF, the number indent and the number) from the texts
// given, and a search run over them to its end.
#include "core/ReaderState.h"
#include "find/FindSession.h"

#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

inline QString pageString(const QString& text, int number) {
    return QStringLiteral("\r\n") + text + QStringLiteral("\r\n\r\n   ") + QString::number(number);
}

// Makes the pages of a new pagination of the store from the page texts.
inline void setPages(ReaderState& state, const QStringList& texts) {
    state.Pages.clear();
    for (qsizetype i = 0; i < texts.size(); ++i)
        state.Pages.push_back(pageString(texts[i], static_cast<int>(i) + 1));
    state.PageCount = static_cast<int>(texts.size());
    ++state.PagesGeneration;
}

// What a search found: each hit's text in the book (its pages' texts joined) and its page.
struct Found {
    QString text;
    int page;
    bool operator==(const Found&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Found& f) {
    return os << '"' << f.text.toStdString() << "\" p" << f.page;
}

inline std::vector<Found> findAll(const QStringList& pages, const QString& query,
                                  FindOptions options = {}) {
    ReaderState state;
    setPages(state, pages);
    FindSession session(state);
    session.setQuery(query, options);
    session.runToEnd();
    const QString book = pages.join(QString());
    std::vector<Found> found;
    for (int row = 0; row < session.hitCount(); ++row) {
        const Hit& hit = session.search().hits()[static_cast<size_t>(row)];
        found.push_back({book.mid(hit.start, hit.end - hit.start), session.pageOfHit(row)});
    }
    return found;
}
