// folvane-text [--web-page] [--look | --language] BOOK: prints, as UTF-8, the plain text the
// reader holds once BOOK is loaded the way the open command loads it: the kind of book by its
// extension, a markup, EPUB, FictionBook or Kindle book converted into a text file first (here
// in a temporary folder of the tool's own).
// With --web-page a markup book is read as a web page (MarkupConversion.h). Exit status 1
// with a reason when the load fails. With --look it prints the book's look instead: one JSON
// object a line for each run over that text (BookLook.h), {"start": S, "length": N,
// "style": NAME}, the character runs first, then the paragraph runs, each in order; then a
// line for each picture the book shows, in order of its place, {"at": OFFSET, "picture":
// "N.FORMAT", "width": W, "height": H, "alt": TEXT}: where it stands in the text, its number
// among the book's pictures and its kind (jpeg, png, gif, webp, svg), its own size in pixels
// and its alt text (empty when it has none; the cover, when the book has one, comes first, at 0).
// With --language it prints instead the language the book names in its metadata, the tag as
// the book gives it ("de-CH"), on a line of its own; an empty line when it names none.
#include "PageTool.h"
#include "ToolOptions.h"
#include "ToolWorkFolder.h"
#include "formats/MarkupConversion.h"
#include "open/BookLoading.h"

#include <QCoreApplication>
#include <cstdio>

namespace {
const ToolDescription Tool{
    "folvane-text", "usage: folvane-text [--web-page] [--look | --language] BOOK",
    "Prints the plain text that the Folvane reader holds once BOOK is loaded the way its open\n"
    "command loads it, in UTF-8; a markup, EPUB, FictionBook or Kindle book is converted first.\n"
    "\n"
    "Options:\n"
    "  --web-page     read a markup book (.html, .htm) as a web page\n"
    "  --look         print the book's look instead, one JSON object a run:\n"
    "                 {\"start\", \"length\", \"style\"} over the text printed without it,\n"
    "                 then one a picture: {\"at\", \"picture\", \"width\", \"height\", \"alt\"}\n"
    "  --language     print the language the book names instead (\"de-CH\"), an empty line\n"
    "                 when it names none\n"
    "  --help         print this help and exit\n"
    "  --version      print the version and exit\n"};
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    if (const std::optional<int> answered = answerHelpOrVersion(args, Tool)) return *answered;
    const bool webPage = args.removeAll(QStringLiteral("--web-page")) > 0;
    const bool look = args.removeAll(QStringLiteral("--look")) > 0;
    const bool language = args.removeAll(QStringLiteral("--language")) > 0;
    for (const QString& arg : args.mid(1)) {
        if (looksLikeOption(arg)) {
            std::fprintf(stderr, "folvane-text: %s\n",
                         qPrintable(unknownOptionReason(arg, Tool.usage)));
            return 1;
        }
    }
    if (args.size() != 2 || (look && language)) {
        std::fprintf(stderr, "%s\n", Tool.usage);
        return 1;
    }
    setMarkupReading(webPage ? MarkupReading::WebPage : MarkupReading::TagRule);
    const ToolWorkFolder work;
    if (!work.isValid()) {
        std::fprintf(stderr, "folvane-text: no temporary folder: %s\n",
                     qPrintable(work.errorString()));
        return 1;
    }
    const RichTextControl::Reading reading = ReadBookAsOpened(args[1], work.path());
    if (!reading.text) {
        std::fprintf(stderr, "folvane-text: %s\n", qPrintable(reading.error));
        return 1;
    }
    if (language) {
        const QByteArray out = reading.language.toUtf8() + '\n';
        std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (look) {
        const BookLook runs = validLook(reading.look, reading.text->size());
        const auto line = [](qsizetype start, qsizetype length, const QString& style) {
            const QByteArray out = "{\"start\": " + QByteArray::number(start) +
                                   ", \"length\": " + QByteArray::number(length) +
                                   ", \"style\": \"" + style.toUtf8() + "\"}\n";
            std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
        };
        for (const CharacterRun& run : runs.characters)
            line(run.start, run.length, characterStyleName(run.style));
        for (const ParagraphRun& run : runs.paragraphs)
            line(run.start, run.length, paragraphStyleName(run.style));
        int number = 0;
        for (const BookPicture& p : reading.pictures) {
            const QString name = QString::number(++number) + QLatin1Char('.') + p.format;
            const QByteArray out = "{\"at\": " + QByteArray::number(p.at) + ", \"picture\": " +
                                   jsonString(name) +
                                   ", \"width\": " + QByteArray::number(p.width) +
                                   ", \"height\": " + QByteArray::number(p.height) +
                                   ", \"alt\": " + jsonString(p.alt) + "}\n";
            std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
        }
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    const QByteArray out = reading.text->toUtf8();
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
    return 0;
}
