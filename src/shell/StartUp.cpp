#include "shell/StartUp.h"

#include "platform/Prompts.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>

namespace {
void sayOnTheTerminal(const QString& text) {
    std::fprintf(stderr, "folvane: %s\n",
                 qPrintable(QString(text).replace(QLatin1Char('\r'), QLatin1Char(' '))));
}
} // namespace

StartedReader StartReader(const QStringList& args, ReaderState& state, Prompts& prompts,
                          const std::function<void(BookMain&)>& beforeLoad) {
    StartedReader started;
    if (args.size() > 1) {
        std::fprintf(stderr, "Usage: folvane [BOOK]\n");
        started.exitCode = 2;
        return started;
    }
    // The book's path must hold wherever the reader that opens it runs.
    const QString book = args.isEmpty() ? QString() : QFileInfo(args[0]).absoluteFilePath();

    started.single = std::make_unique<SingleReader>(QDir::currentPath());
    switch (started.single->start(book)) {
    case SingleReader::Start::First:
        break;
    case SingleReader::Start::HandedOver:
        started.single.reset();
        return started;
    case SingleReader::Start::Unreachable: {
        const QString text =
            QStringLiteral("Another Folvane reader holds the folder %1, but it does not answer.\r"
                           "Close it, or start Folvane on another folder.")
                .arg(QDir::toNativeSeparators(QDir::currentPath()));
        sayOnTheTerminal(text);
        prompts.message(text);
        started.single.reset();
        started.exitCode = 1;
        return started;
    }
    }

    started.window = std::make_unique<BookMain>(state, prompts);
    BookMain* window = started.window.get();
    if (beforeLoad) beforeLoad(*window);
    // A normal end leaves no lock behind: the process ends before any destructor runs.
    window->endProcess = [single = started.single.get(), end = window->endProcess] {
        single->release();
        end();
    };
    QObject::connect(started.single.get(), &SingleReader::bookHanded, window,
                     &BookMain::TakeHandedBook);
    if (!window->Load()) {
        started.window.reset();
        started.single.reset();
        started.exitCode = 1;
        return started;
    }
    // Once the window is up and the event loop runs: the open may ask questions.
    if (!book.isEmpty())
        QTimer::singleShot(0, window, [window, book] { window->OpenBookFromOutside(book); });
    return started;
}
