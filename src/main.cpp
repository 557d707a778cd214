#include "core/ReaderState.h"
#include "platform/Prompts.h"
#include "shell/AppIcon.h"
#include "shell/BookMain.h"
#include "shell/SingleReader.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>

// folvane [BOOK]: the reader, started in its program directory (the launcher sees to that),
// opening BOOK when one is given.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setWindowIcon(ApplicationIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("folvane"));
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() > 1) {
        std::fprintf(stderr, "Usage: folvane [BOOK]\n");
        return 2;
    }
    const QString book = args.isEmpty() ? QString() : QFileInfo(args[0]).absoluteFilePath();

    QtPrompts prompts;
    SingleReader single(QDir::currentPath());
    switch (single.start(book)) {
    case SingleReader::Start::First:
        break;
    case SingleReader::Start::HandedOver:
        return 0;
    case SingleReader::Start::Unreachable: {
        const QString text =
            QStringLiteral("Another Folvane reader holds the folder %1, but it does not answer.\r"
                           "Close it, or start Folvane on another folder.")
                .arg(QDir::toNativeSeparators(QDir::currentPath()));
        std::fprintf(stderr, "folvane: %s\n",
                     qPrintable(QString(text).replace(QLatin1Char('\r'), QLatin1Char(' '))));
        prompts.message(text);
        return 1;
    }
    }

    ReaderState state;
    BookMain window(state, prompts);
    prompts.setParent(&window);
    QObject::connect(&single, &SingleReader::bookHanded, &window, &BookMain::TakeHandedBook);
    if (!window.Load()) return 1;
    if (!book.isEmpty())
        QTimer::singleShot(0, &window, [&window, book] { window.OpenBookFromOutside(book); });
    return app.exec();
}
