#include "core/ReaderState.h"
#include "platform/Prompts.h"
#include "shell/AppIcon.h"
#include "shell/BookMain.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setWindowIcon(ApplicationIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("folvane"));
    ReaderState state;
    QtPrompts prompts;
    BookMain window(state, prompts);
    prompts.setParent(&window);
    window.Load();
    return app.exec();
}
