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
    const QString folder = QDir::toNativeSeparators(QDir::currentPath());
    // Says why this start ends at once, on the terminal and in a message.
    auto refuse = [&started, &prompts](const QString& text) {
        sayOnTheTerminal(text);
        prompts.message(text);
        started.single.reset();
        started.exitCode = 1;
    };
    const SingleReader::Start how = started.single->start(book);
    const QString problem = started.single->problem().isEmpty()
                                ? QString()
                                : QStringLiteral(": ") + started.single->problem();
    switch (how) {
    case SingleReader::Start::First:
        break;
    case SingleReader::Start::HandedOver:
        started.single.reset();
        return started;
    case SingleReader::Start::Unreachable:
        refuse(QStringLiteral("Another Folvane reader holds the folder %1, but it does not "
                              "answer%2.\rClose it, or start Folvane on another folder.")
                   .arg(folder, problem));
        return started;
    case SingleReader::Start::NoLock:
        // Without its lock file a second reader could start on the folder and write over
        // this one's files: nothing starts, nothing is written.
        refuse(QStringLiteral("Folvane cannot make its lock file %1 in the folder %2%3, so it "
                              "cannot make sure that no other reader writes there.\rFolvane "
                              "does not start on it. Make room on the disk or let the folder be "
                              "written to, or start Folvane on another folder.")
                   .arg(SingleReader::lockFileName(), folder, problem));
        return started;
    }

    started.window = std::make_unique<BookMain>(state, prompts);
    BookMain* window = started.window.get();
    if (beforeLoad) beforeLoad(*window);
    // The run ends the process at once, before any destructor runs: the hand-over socket
    // goes first, so that no later start finds it, and a normal end leaves no lock behind.
    window->endProcess = [single = started.single.get(), end = window->endProcess] {
        single->stopListening();
        single->release();
        if (end) end();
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
