// folvane-text BOOK: prints, as UTF-8, the plain text the reader holds once BOOK is loaded
// the way the open command loads it: the kind of book by its extension, a markup or EPUB
// book converted into a text file first (here in a temporary folder of the tool's own).
// Exit status 1 with a reason when the load fails.
#include "ToolWorkFolder.h"
#include "open/BookLoading.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: folvane-text BOOK\n");
        return 1;
    }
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
    const QByteArray out = reading.text->toUtf8();
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
    return 0;
}
