// folvane-pages BOOK --width PX --height PX --font NAME --size PT
//
// Cuts BOOK into pages for a page box of that size (in pixels) and font, as the reader
// does, and writes one JSON object per line: {"page": N, "text": "..."} for every page,
// then {"pages": N, "lines_per_page": L}. A ".rtf" book is loaded as rich text, any other
// as plain text. Exits with 1 and a one-line reason on stderr when the arguments are wrong
// or the book cannot be loaded.
#include "pages/Paginator.h"
#include "platform/PageBox.h"
#include "platform/RichTextControl.h"
#include "platform/TextMeasurer.h"

#include <QApplication>
#include <QFileInfo>
#include <cstdio>
#include <optional>

namespace {

struct Options {
    QString book;
    int width = 0;
    int height = 0;
    QString font;
    double size = 0;
};

const char* const Usage = "usage: folvane-pages BOOK --width PX --height PX --font NAME --size PT";

int fail(const QString& reason) {
    std::fprintf(stderr, "folvane-pages: %s\n", reason.toLocal8Bit().constData());
    return 1;
}

// The options, or nothing with the reason in `error`.
std::optional<Options> parseArguments(const QStringList& args, QString& error) {
    Options o;
    bool haveWidth = false, haveHeight = false, haveFont = false, haveSize = false;
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (!arg.startsWith(QLatin1String("--"))) {
            if (!o.book.isEmpty()) {
                error = QStringLiteral("more than one book given; ") + QLatin1String(Usage);
                return std::nullopt;
            }
            o.book = arg;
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
    if (o.book.isEmpty() || !haveWidth || !haveHeight || !haveFont || !haveSize) {
        error = QLatin1String(Usage);
        return std::nullopt;
    }
    return o;
}

void appendUtf8(QByteArray& out, const QString& text, qsizetype from, qsizetype to) {
    if (to > from) out += QStringView(text).mid(from, to - from).toUtf8();
}

// The text as a JSON string in UTF-8. A lone surrogate, which UTF-8 cannot carry, is
// written as its \u escape so that no character is lost.
QByteArray jsonString(const QString& text) {
    QByteArray out;
    out.reserve(text.size() + text.size() / 8 + 2);
    out += '"';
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
            if (c < 0x20) {
                hex = true;
            } else if (QChar::isHighSurrogate(c) && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
                ++i; // a whole pair: written as UTF-8 with the run
                continue;
            } else if (QChar::isSurrogate(c)) {
                hex = true;
            } else {
                continue;
            }
        }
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

// Qt's own notes (about the runtime directory, fonts) would break the promise of one line
// on stderr; only its critical messages get through.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "folvane-pages: %s\n", message.toLocal8Bit().constData());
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

    Paginator paginator(measurer, lines, pageNumberIndent(font, options->width));
    paginator.start(rtf.text());
    QString page;
    while (paginator.nextPage(page)) {
        writeLine("{\"page\": " + QByteArray::number(paginator.pagesMade()) +
                  ", \"text\": " + jsonString(page) + '}');
    }
    writeLine("{\"pages\": " + QByteArray::number(paginator.pagesMade()) +
              ", \"lines_per_page\": " + QByteArray::number(lines) + '}');
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return fail(QStringLiteral("cannot write the pages"));
    return 0;
}
