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
#include "ToolOptions.h"
#include "core/ReaderState.h"
#include "find/FindSession.h"

#include <QApplication>

namespace {
const char* const Usage = "usage: folvane-find BOOK --width PX --height PX --font NAME --size PT "
                          "[--match-case] [--match-accents] [--web-page] [--look] PHRASE";
const ToolDescription Tool{
    "folvane-find",
    Usage,
    "Cuts BOOK into pages as folvane-pages does and writes every hit of PHRASE, found as the\n"
    "Folvane reader's Find finds it, one JSON object a line.\n"
    "\n"
    "Options:\n"
    "  --width PX       the width of the page box in pixels (1 to 100000)\n"
    "  --height PX      the height of the page box in pixels (1 to 100000)\n"
    "  --font NAME      the font family, such as \"DejaVu Sans\"\n"
    "  --size PT        the font size in points (above 0, at most 1000)\n"
    "  --match-case     tell capitals from small letters\n"
    "  --match-accents  tell accented letters from plain ones\n"
    "  --web-page       read a markup book (.html, .htm) as a web page\n"
    "  --look           cut the pages with the book's own look, as the reader shows it\n"
    "  --help           print this help and exit\n"
    "  --version        print the version and exit\n",
    {QStringLiteral("--width"), QStringLiteral("--height"), QStringLiteral("--font"),
     QStringLiteral("--size")}};
} // namespace

int main(int argc, char** argv) {
    prepareTool("folvane-find");
    QApplication app(argc, argv);
    if (const std::optional<int> answered =
            answerHelpOrVersion(QCoreApplication::arguments(), Tool))
        return *answered;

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
