// folvane-text BOOK: prints, as UTF-8, the plain text the reader holds once BOOK is loaded
// the way the open command loads it. Exit status 1 with a reason when the load fails.
#include "formats/BookFormats.h"
#include "formats/MarkupConversion.h"
#include "formats/RichTextControl.h"
#include "formats/epub/EpubConversion.h"
#include "open/PathRoutines.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: folvane-text BOOK\n");
        return 1;
    }
    const QString path = args[1];
    const QString extension = GetFileExtension(path);
    // The reader's first book has no previous type: rich text.
    const int type = LoadTypeForExtension(extension, RichTextControl::RichText);
    RichTextControl rtfPage;
    bool loaded = false;
    if (IsMarkupExtension(extension)) {
        const MarkupText converted = ConvertMarkupFile(path);
        loaded = converted.ok;
        if (loaded)
            rtfPage.setText(converted.text);
        else
            std::fprintf(stderr, "folvane-text: %s\n", qPrintable(converted.error));
    } else if (IsEpubExtension(extension)) {
        const EpubText converted = ConvertEpubFile(path);
        loaded = converted.ok;
        if (loaded)
            rtfPage.setText(converted.text);
        else
            std::fprintf(stderr, "folvane-text: %s: %s\n", qPrintable(path),
                         qPrintable(converted.reason));
    } else {
        loaded = rtfPage.loadFile(path, type);
        if (!loaded)
            std::fprintf(stderr, "folvane-text: %s: %s\n", qPrintable(path),
                         qPrintable(rtfPage.lastError()));
    }
    if (!loaded) return 1;
    const QByteArray out = rtfPage.text().toUtf8();
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
    return 0;
}
