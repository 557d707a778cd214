// folvane-find BOOK --width PX --height PX --font NAME --size PT [--match-case]
//              [--match-accents] PHRASE
//
// Cuts BOOK into pages exactly as folvane-pages does, then finds PHRASE in it as the
// reader's Find does (letter case and accents aside unless asked, any run of white space
// matching any other, across line breaks and page ends) and writes one JSON object per line
// for every hit in book order: {"page": 12, "offset": 3456, "context": "..."}, the page the
// hit starts on, where it starts in the book's text (in UTF-16 characters, the text the pages
// are cut from) and the hit with about 30 characters either side on one line. Words given
// after the book are joined by a blank into one phrase. Exits with 1 and a one-line reason on
// stderr when the arguments are wrong or the book cannot be loaded.
#include "PageTool.h"
#include "core/ReaderState.h"
#include "find/FindSession.h"

#include <QApplication>

namespace {
const char* const Usage = "usage: folvane-find BOOK --width PX --height PX --font NAME --size PT "
                          "[--match-case] [--match-accents] [--web-page] PHRASE";
} // namespace

int main(int argc, char** argv) {
    prepareTool("folvane-find");
    QApplication app(argc, argv);

    QStringList args = QCoreApplication::arguments();
    FindOptions options;
    options.matchCase = args.removeAll(QStringLiteral("--match-case")) > 0;
    options.matchAccents = args.removeAll(QStringLiteral("--match-accents")) > 0;
    QString error;
    QStringList words;
    const std::optional<PageBoxOptions> box = parsePageBoxArguments(args, Usage, &words, error);
    if (!box) return failTool(error);
    const QString phrase = words.join(QLatin1Char(' '));
    if (phrase.trimmed().isEmpty()) return failTool(QStringLiteral("the phrase must not be empty"));

    ReaderState state;
    if (!cutBook(
            *box, [&state](int, QString&& page) { state.Pages.push_back(std::move(page)); }, error))
        return failTool(error);
    state.PageCount = static_cast<int>(state.Pages.size());

    FindSession session(state);
    session.setQuery(phrase, options);
    session.runToEnd();
    const std::vector<Hit>& hits = session.search().hits();
    for (size_t i = 0; i < hits.size(); ++i) {
        const int row = static_cast<int>(i);
        writeLine("{\"page\": " + QByteArray::number(session.pageOfHit(row)) +
                  ", \"offset\": " + QByteArray::number(hits[i].start) +
                  ", \"context\": " + jsonString(session.contextOfHit(row).text) + '}');
    }
    if (!flushOutput()) return failTool(QStringLiteral("cannot write the hits"));
    return 0;
}
