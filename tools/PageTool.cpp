/*
 * Turns a tool's arguments into a page box and a book into pages, and writes the results as lines
 * on stdout. A tool calls prepareTool before it makes its application object, since the platform
 * choice and the message filter must be in place by then. parsePageBoxArguments then yields the
 * options that cutBook works from, and cutBook hands text and pages back through callbacks while
 * it runs. Failures travel as an empty optional plus a reason, which the caller passes to
 * failTool. Output errors are not reported line by line: they show up in flushOutput at the end.
 */
#include "PageTool.h"
#include "ToolWorkFolder.h"

#include "ToolOptions.h"
#include "formats/MarkupConversion.h"
#include "open/BookLoading.h"
#include "pages/PageFrame.h"
#include "pages/PageLook.h"
#include "pages/Paginator.h"
#include "platform/PageBox.h"
#include "platform/TextMeasurer.h"

#include <QDir>
#include <QFont>
#include <cstdio>
#include <memory>

namespace {

// Only the pointer is kept, so the string given to prepareTool must outlive every later message;
// the tools pass literals.
const char* toolName = "folvane";

// Debug, info and warning messages are dropped. After a fatal one Qt still ends the program once
// this handler returns.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s: %s\n", toolName, message.toLocal8Bit().constData());
}

// Takes the half-open range [from, to) in UTF-16 units; an empty range adds nothing, as happens
// between two adjacent escapes.
void appendUtf8(QByteArray& out, const QString& text, qsizetype from, qsizetype to) {
    if (to > from) out += QStringView(text).mid(from, to - from).toUtf8();
}

} // namespace

void prepareTool(const char* name) {
    toolName = name;
    // Qt reads this variable when the application object is built. A platform the user has set is
    // left alone, and so is a session with an X11 or Wayland display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietMessages);
}

int failTool(const QString& reason) {
    std::fprintf(stderr, "%s: %s\n", toolName, reason.toLocal8Bit().constData());
    return 1;
}

// `error` must be empty on entry, because the loop takes any text in it as a refusal of the option
// just read. When a valued option is repeated, the last value stands.
std::optional<PageBoxOptions> parsePageBoxArguments(const QStringList& args, const char* usage,
                                                    QStringList* words, QString& error) {
    PageBoxOptions o;
    bool sawBare = false; // with words: an empty first argument still counts as the book
    bool haveWidth = false, haveHeight = false, haveFont = false, haveSize = false;
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (!arg.startsWith(QLatin1String("--"))) {
            // With words, arguments "" and "whale" give an empty book and the word "whale", so the
            // final check answers with the usage line instead of taking "whale" for the book.
            // Without words, an empty argument is simply replaced by the next bare one.
            const bool bookGiven = words ? sawBare : !o.book.isEmpty();
            sawBare = true;
            if (!bookGiven) {
                o.book = arg;
            } else if (words) {
                *words << arg;
            } else {
                error = QStringLiteral("more than one book given; ") + QLatin1String(usage);
                return std::nullopt;
            }
            continue;
        }
        if (arg == QLatin1String("--web-page")) {
            o.webPage = true;
            continue;
        }
        if (arg == QLatin1String("--look")) {
            o.look = true;
            continue;
        }
        static const QStringList known = {QStringLiteral("--width"), QStringLiteral("--height"),
                                          QStringLiteral("--font"), QStringLiteral("--size")};
        if (!known.contains(arg)) {
            error = unknownOptionReason(arg, usage);
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            error = arg + QStringLiteral(" needs a value; ") + QLatin1String(usage);
            return std::nullopt;
        }
        // The next argument is taken whatever it looks like: "--font --look" asks for a font named
        // "--look". Stepping `i` here keeps the value from being read again as a bare argument.
        const QString& value = args[++i];
        bool ok = false;
        if (arg == QLatin1String("--width")) {
            o.width = value.toInt(&ok);
            // toInt clears `ok` for text such as "12.5" and for numbers too large for an int, so
            // those fail along with values out of range.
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
            error = unknownOptionReason(arg, usage);
            return std::nullopt;
        }
        if (!error.isEmpty()) return std::nullopt;
    }
    if (o.book.isEmpty() || (words && words->isEmpty()) || !haveWidth || !haveHeight || !haveFont ||
        !haveSize) {
        error = QLatin1String(usage);
        return std::nullopt;
    }
    return o;
}

std::optional<CutBook>
cutBook(const PageBoxOptions& options,
        const std::function<void(int number, QString&& page)>& onPage, QString& error,
        const std::function<void(const QString& file, const QString& text)>& onText) {
    // Lives until the function returns, so it covers both the reading and the onText call, which
    // may open the converted file.
    const ToolWorkFolder work; // the text a converted book is turned into
    if (!work.isValid()) {
        error = QStringLiteral("no temporary folder: ") + work.errorString();
        return std::nullopt;
    }
    // Must come before the reading, which is not passed the choice itself.
    setMarkupReading(options.webPage ? MarkupReading::WebPage : MarkupReading::TagRule);
    const RichTextControl::Reading book = ReadBookAsOpened(options.book, work.path());
    if (!book.text) {
        error = QStringLiteral("cannot load ") + book.error;
        return std::nullopt;
    }

    if (onText) {
        // A converted book is the one text file in the work folder.
        const QStringList converted =
            QDir(work.path()).entryList({QStringLiteral("*.txt")}, QDir::Files);
        // With no text file there, or more than one, the book's own path is given instead.
        onText(converted.size() == 1 ? QDir(work.path()).filePath(converted.front()) : options.book,
               *book.text);
    }

    QFont font(options.font);
    font.setPointSizeF(options.size);
    PageBox box;
    box.setFont(font);
    box.resize(options.width, options.height);
    const PageFrame frame = pageFrameOf(box);
    const TextMeasurer measurer(frame.layout);
    CutBook cut;
    cut.linesPerPage = frame.linesPerPage;

    Paginator paginator = paginatorFor(measurer, frame);
    // As the reader cuts with the book's own look on: the look of the text as loaded, moved
    // onto the text the pages are cut from.
    std::unique_ptr<PageLook> look;
    // A book that brings neither look nor pictures is cut plainly even when --look is given.
    if (options.look && (!book.look.empty() || !book.pictures.empty())) {
        look = std::make_unique<PageLook>(paginationSource(*book.text),
                                          lookOfPaginationSource(*book.text, book.look),
                                          frame.layout.font,
                                          picturesOfPaginationSource(*book.text, book.pictures),
                                          pictureRoomOf(frame));
        // The paginator gets a bare pointer while `look` keeps ownership, so the object has to
        // last through the page loop below.
        paginator.setLook(look.get());
    }
    paginator.start(*book.text);
    QString page;
    while (paginator.nextPage(page)) {
        // Page n has its start at index n - 1. The start is read before the next call to nextPage
        // moves on.
        cut.pageStarts.push_back(paginator.lastPageStart());
        onPage(paginator.pagesMade(), std::move(page));
    }
    cut.pages = paginator.pagesMade();
    return cut;
}

QByteArray jsonString(const QString& text) {
    QByteArray out;
    // A guess that leaves room for some growth: 800 characters reserve 800 + 100 + 2 = 902 bytes.
    // Longer output just makes the array grow.
    out.reserve(text.size() + text.size() / 8 + 2);
    out += '"';
    // Plain characters are copied in stretches, not singly. For a"b the quote at index 1 first
    // writes "a", then its escape, and sets run to 2; the call after the loop writes "b".
    qsizetype run = 0; // start of the characters not yet written
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        const char* escape = nullptr;
        switch (c) {
        case u'"':
            escape = "\\\"";
            break;
        case u'\\':
            escape = "\\\\";
            break;
        case u'\n':
            escape = "\\n";
            break;
        case u'\r':
            escape = "\\r";
            break;
        case u'\t':
            escape = "\\t";
            break;
        case u'\b':
            escape = "\\b";
            break;
        case u'\f':
            escape = "\\f";
            break;
        default:
            break;
        }
        bool hex = false;
        if (!escape) {
            if (QChar::isHighSurrogate(c) && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
                // Skipping the low half here also keeps it from being taken for a lone surrogate
                // on the next turn.
                ++i; // a whole pair: written as UTF-8 with the run
                continue;
            }
            // A control character and a lone surrogate are written as \u escapes.
            if (c >= 0x20 && !QChar::isSurrogate(c)) continue;
            hex = true;
        }
        // The pending stretch goes out before the escape, or the characters would change order.
        appendUtf8(out, text, run, i);
        if (escape) {
            out += escape;
        } else if (hex) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(c));
            out += buffer;
        }
        run = i + 1;
    }
    appendUtf8(out, text, run, n);
    out += '"';
    return out;
}

void writeLine(const QByteArray& line) {
    // Written by length, so a zero byte would not cut the line short.
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fputc('\n', stdout);
}

bool flushOutput() {
    // fflush reports only on what was still buffered; ferror also remembers a write that failed
    // earlier in the run.
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}
