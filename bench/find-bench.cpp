// The Find part of folvane-bench ("folvane-bench --find [BOOK]"), on the whole book cut as
// the rest of the bench cuts it:
//   find_prepare_ms   taking in every page and folding the book, done once per book
//   find_ms           one search to its end (the hits and the list model's rows), median over a
//                     table of 60 words and phrases, rare and common, many of them names
//                     written with accents in the book, a few with Match case or Match accents
//   find_common_ms    the commonest word, "the", to its end with the list model shown in a
//                     list view (rows made, the first screenful of contexts drawn from it),
//                     median of the runs
//   find_hits         the hits of the whole table, and find_common_hits those of "the"
#include "BenchFigures.h"
#include "core/ReaderState.h"
#include "find/FindSession.h"
#include "pages/PageFrame.h"
#include "pages/Paginator.h"
#include "platform/TextMeasurer.h"

#include <QElapsedTimer>
#include <QListView>
#include <cstdio>
#include <vector>

namespace {

struct Query {
    const char* text;
    FindOptions options;
};

constexpr FindOptions Loose{};
constexpr FindOptions Case{true, false};
constexpr FindOptions Accents{false, true};

// Rare and common words and phrases; the names stand in the book with accents (Natásha,
// Rostóv, Kutúzov, Balashëv, ...), and a few phrases run over line breaks.
const Query Queries[] = {
    {"the", Loose},           {"and", Loose},
    {"of the", Loose},        {"he said", Loose},
    {"she", Loose},           {"was", Loose},
    {"Natasha", Loose},       {"Pierre", Loose},
    {"Prince Andrew", Loose}, {"Rostov", Loose},
    {"Kutuzov", Loose},       {"Sonya", Loose},
    {"Denisov", Loose},       {"Dolokhov", Loose},
    {"Boris", Loose},         {"Petya", Loose},
    {"Vasili", Loose},        {"Bolkonski", Loose},
    {"Bagration", Loose},     {"Anna Pavlovna", Loose},
    {"Alpatych", Loose},      {"Mikhaylovna", Loose},
    {"Rostopchin", Loose},    {"Marya Dmitrievna", Loose},
    {"Balashev", Loose},      {"Borodino", Loose},
    {"Smolensk", Loose},      {"Tikhon", Loose},
    {"Speranski", Loose},     {"Tushin", Loose},
    {"Bezukhov", Loose},      {"Karataev", Loose},
    {"Napoleon", Loose},      {"Moscow", Loose},
    {"Austerlitz", Loose},    {"the old prince", Loose},
    {"said Natasha", Loose},  {"Count Rostov", Loose},
    {"Princess Mary", Loose}, {"in the", Loose},
    {"war", Loose},           {"peace", Loose},
    {"love", Loose},          {"French army", Loose},
    {"snow", Loose},          {"Freemason", Loose},
    {"don't", Loose},         {"1812", Loose},
    {"zzzz", Loose},          {"quagga", Loose},
    {"xylophone", Loose},     {"what do you mean by that", Loose},
    {"It was the", Loose},    {"Natásha", Loose},
    {"Rostóv", Loose},        {"Natásha", Accents},
    {"Natasha", Case},        {"The", Case},
    {"Moscow", Case},         {"Kutúzov", Accents},
};

} // namespace

void findBench(const TextMeasurer& measurer, const PageFrame& frame, const QString& text) {
    ReaderState state;
    Paginator paginator = paginatorFor(measurer, frame);
    paginator.start(text);
    for (QString page; paginator.nextPage(page);)
        state.Pages.push_back(page);
    state.PageCount = static_cast<int>(state.Pages.size());
    state.BookIsOpen = true;
    ++state.PagesGeneration;

    FindSession session(state);
    QElapsedTimer timer;
    timer.start();
    session.setQuery(QStringLiteral("zzzz"), {}); // the first search takes the book in
    session.runToEnd();
    const double prepare = seconds(timer);

    std::vector<double> times;
    long long hits = 0;
    for (const Query& q : Queries) {
        const QString query = QString::fromUtf8(q.text);
        timer.restart();
        session.setQuery(query, q.options);
        session.runToEnd();
        times.push_back(seconds(timer));
        hits += session.hitCount();
    }

    // "the", with the list shown as the find window shows it.
    QListView view;
    view.setUniformItemSizes(true);
    view.setModel(&session.model());
    view.resize(440, 300);
    std::vector<double> common;
    int commonHits = 0;
    for (int run = 0; run < 7; ++run) {
        timer.restart();
        session.setQuery(QStringLiteral("the"), {});
        session.runToEnd();
        QString screenful;
        for (int row = 0; row < 30 && row < session.hitCount(); ++row)
            screenful += session.model().index(row).data().toString();
        common.push_back(seconds(timer));
        commonHits = session.hitCount();
        if (screenful.isEmpty()) commonHits = -1;
    }

    std::printf("find_queries: %d\n", static_cast<int>(std::size(Queries)));
    print("find_prepare_ms", prepare * 1000);
    print("find_ms", median(times) * 1000);
    print("find_max_ms", *std::max_element(times.begin(), times.end()) * 1000);
    print("find_common_ms", median(common) * 1000);
    std::printf("find_hits: %lld\n", hits);
    std::printf("find_common_hits: %d\n", commonHits);
}
