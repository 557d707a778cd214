#include "core/ReaderState.h"
#include "platform/Prompts.h"
#include "shell/AppIcon.h"
#include "shell/StartUp.h"

#include <QApplication>

// folvane [BOOK]: the reader, started in its program directory (the launcher sees to that),
// opening BOOK when one is given.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setWindowIcon(ApplicationIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("folvane"));
    QtPrompts prompts;
    ReaderState state;
    const StartedReader started =
        StartReader(QCoreApplication::arguments().mid(1), state, prompts,
                    [&prompts](BookMain& window) { prompts.setParent(&window); });
    if (!started.window) return started.exitCode;
    return QApplication::exec();
}
