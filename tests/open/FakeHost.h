#pragma once
// A main window stand-in for the tests of the open folder's dialogs.
#include "core/ReaderHost.h"
#include "core/ReaderState.h"
#include "support/ScriptedPrompts.h"

#include <QWidget>

class FakeHost : public ReaderHost {
  public:
    ReaderState readerState;
    ScriptedPrompts scripted;
    QWidget window;

    ReaderState& state() override { return readerState; }
    Prompts& prompts() override { return scripted; }
    QWidget* mainWindow() override { return &window; }
    void EnableButtons() override {}
    void DisableButtons() override {}
    void CloseCurrentBook(bool) override {}
    void ModifyUserInterface(int, const QString&) override {}
    QString displayFontName() const override { return QStringLiteral("DejaVu Sans"); }
    double displayFontSize() const override { return 11; }
};
