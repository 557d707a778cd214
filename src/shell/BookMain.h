#pragma once
#include "shell/ReaderHost.h"

#include <QWidget>

class BookMain : public QWidget, public ReaderHost {
    Q_OBJECT
public:
    BookMain(ReaderState& state, Prompts& prompts, QWidget* parent = nullptr);
    void Load();

    ReaderState& state() override { return state_; }
    Prompts& prompts() override { return prompts_; }
    QWidget* mainWindow() override { return this; }
    void EnableButtons() override {}
    void DisableButtons() override {}
    void CloseCurrentBook(bool) override {}
    void ModifyUserInterface(int, const QString&) override {}
    QString displayFontName() const override { return {}; }
    double displayFontSize() const override { return 0; }

private:
    ReaderState& state_;
    Prompts& prompts_;
};
