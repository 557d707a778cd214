// folvane-index BOOK --width PX --height PX --font NAME --size PT WORD...
//
// Cuts BOOK into pages exactly as folvane-pages does, then works out each WORD's index
// entry by the reader's own rule (letter case aside, anywhere in the page string, footer
// included) and writes one JSON object per line: {"word": "...", "entry": "cat - 3-5, 9"},
// or {"word": "...", "count": 0} when the word stands on no page. Shows no message boxes.
// Exits with 1 and a one-line reason on stderr when the arguments are wrong or the book
// cannot be loaded.
#include "core/ReaderState.h"
#include "index/IndexEntries.h"
#include "index/PageSearch.h"
#include "pages/Paginator.h"
#include "platform/PageBox.h"
#include "platform/RichTextControl.h"
#include "platform/TextMeasurer.h"

#include <QApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

struct Options {
    QString book;
    int width = 0;
    int height = 0;
    QString font;
    double size = 0;
    QStringList words;
};

const char* const Usage =
    "usage: folvane-index BOOK --width PX --height PX --font NAME --size PT WORD...";

int fail(const QString& reason) {
    std::fprintf(stderr, "folvane-index: %s\n", reason.toLocal8Bit().constData());
    return 1;
}

// The options, or nothing with the reason in `error`. The first bare argument is the book,
// every later one a word.
std::optional<Options> parseArguments(const QStringList& args, QString& error) {
    Options o;
    bool haveBook = false, haveWidth = false, haveHeight = false, haveFont = false,
         haveSize = false;
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (!arg.startsWith(QLatin1String("--"))) {
            if (haveBook)
                o.words << arg;
            else
                o.book = arg;
            haveBook = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            error = arg + QStringLiteral(" needs a value; ") + QLatin1String(Usage);
            return std::nullopt;
        }
        const QString value = args[++i];
        bool ok = false;
        if (arg == QLatin1String("--width")) {
            o.width = value.toInt(&ok);
            haveWidth = ok && o.width > 0 && o.width <= 100000;
            if (!haveWidth)
                error = QStringLiteral("--width must be a whole number of pixels from 1 to 100000");
        } else if (arg == QLatin1String("--height")) {
            o.height = value.toInt(&ok);
            haveHeight = ok && o.height > 0 && o.height <= 100000;
            if (!haveHeight)
                error =
                    QStringLiteral("--height must be a whole number of pixels from 1 to 100000");
        } else if (arg == QLatin1String("--font")) {
            o.font = value.trimmed();
            haveFont = !o.font.isEmpty();
            if (!haveFont) error = QStringLiteral("--font needs a font name");
        } else if (arg == QLatin1String("--size")) {
            o.size = value.toDouble(&ok);
            haveSize = ok && o.size > 0 && o.size <= 1000;
            if (!haveSize)
                error = QStringLiteral("--size must be a number of points above 0, at most 1000");
        } else {
            error = QStringLiteral("unknown option ") + arg + QStringLiteral("; ") +
                    QLatin1String(Usage);
            return std::nullopt;
        }
        if (!error.isEmpty()) return std::nullopt;
    }
    if (o.book.isEmpty() || o.words.isEmpty() || !haveWidth || !haveHeight || !haveFont ||
        !haveSize) {
        error = QLatin1String(Usage);
        return std::nullopt;
    }
    if (std::any_of(o.words.cbegin(), o.words.cend(),
                    [](const QString& w) { return w.isEmpty(); })) {
        error = QStringLiteral("a word must not be empty");
        return std::nullopt;
    }
    return o;
}

// The text as a JSON string in UTF-8.
QByteArray jsonString(const QString& text) {
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2); // without the brackets
}

// Qt's own notes would break the promise of one line on stderr.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "folvane-index: %s\n", message.toLocal8Bit().constData());
}

void writeLine(const QByteArray& line) {
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fputc('\n', stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietMessages);
    QApplication app(argc, argv);

    QString error;
    const std::optional<Options> options = parseArguments(QCoreApplication::arguments(), error);
    if (!options) return fail(error);

    const bool rich =
        QFileInfo(options->book).suffix().compare(QLatin1String("rtf"), Qt::CaseInsensitive) == 0;
    RichTextControl rtf;
    if (!rtf.loadFile(options->book, rich ? RichTextControl::RichText : RichTextControl::PlainText))
        return fail(QStringLiteral("cannot load ") + options->book + QStringLiteral(": ") +
                    rtf.lastError());

    QFont font(options->font);
    font.setPointSizeF(options->size);
    PageBox box;
    box.setFont(font);
    box.resize(options->width, options->height);
    const TextMeasurer measurer(box.measureConfig());
    const int lines = linesPerPage(options->height, measurer.lineSpacing());

    ReaderState state;
    Paginator paginator(measurer, lines, pageNumberIndent(font, options->width));
    paginator.start(rtf.text());
    QString page;
    while (paginator.nextPage(page))
        state.Pages.push_back(std::move(page));
    state.PageCount = static_cast<int>(state.Pages.size());

    PageSearch search;
    for (const QString& word : options->words) {
        const std::vector<int> pages = search.pagesContaining(state, word).pages;
        if (pages.empty())
            writeLine("{\"word\": " + jsonString(word) + ", \"count\": 0}");
        else
            writeLine("{\"word\": " + jsonString(word) +
                      ", \"entry\": " + jsonString(entryText(word, pages)) + '}');
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return fail(QStringLiteral("cannot write the entries"));
    return 0;
}
