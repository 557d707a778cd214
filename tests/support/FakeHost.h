#pragma once
// A small stand-in for the main window, for the tests of the dialogs and windows that ask
// things of it: a program directory in a temporary folder, every prompt answered from a
// script, and a record of what was asked.
#include "core/ReaderHost.h"
#include "core/ReaderState.h"
#include "support/ScriptedPrompts.h"

#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class FakeHost : public ReaderHost {
  public:
    FakeHost() {
        QDir(tmp.path()).mkdir(QStringLiteral("prog"));
        s.ProgramDir = tmp.path() + QStringLiteral("/prog/");
        s.BookDir = s.ProgramDir + QStringLiteral("books/");
        s.PrefFile = s.ProgramDir + QStringLiteral("Book.prf");
        s.TempFile = s.ProgramDir + QStringLiteral("temp.tmp");
        s.LayoutFile = s.ProgramDir + QStringLiteral("LayOut.prf");
    }

    ReaderState& state() override { return s; }
    Prompts& prompts() override { return scripted; }
    QWidget* mainWindow() override { return &main; }
    void EnableButtons() override { ++enableButtonsCalls; }
    void DisableButtons() override {}
    // What the main window does when it closes the book (only the window closes it).
    void CloseCurrentBook() {
        s.PageCount = 0;
        s.CurrentPage = 0;
        s.BookIsOpen = false;
        ++s.PagesGeneration;
        if (afterClose) afterClose(); // what the main window tells its other windows
    }
    void ModifyUserInterface(UiChange changeWhat, const QString& value) override {
        modified.emplace_back(changeWhat, value);
    }
    QString displayFontName() const override { return fontName; }
    double displayFontSize() const override { return fontSize; }
    void DisplayPages(int pageNumber) override {
        if (pageNumber < 1) return;
        s.CurrentPage = pageNumber;
        shown.push_back(pageNumber);
    }
    void setIndexButtonEnabled(bool enabled) override {
        indexButton = enabled;
        indexButtonChanges.push_back(enabled);
    }
    void AddItToTheList() override {
        if (addToList) addToList();
    }
    void SelectInPage(int pageNumber, int from, int to) override {
        selections.push_back({pageNumber, from, to});
    }
    void ClearPageSelections() override { selections.clear(); }

    QTemporaryDir tmp;
    ReaderState s;
    ScriptedPrompts scripted;
    QWidget main;
    QString fontName = QStringLiteral("DejaVu Sans");
    double fontSize = 10.5;
    std::function<void()> afterClose;
    std::function<void()> addToList; // the main window's "add to list" command

    int enableButtonsCalls = 0;
    std::vector<std::pair<UiChange, QString>> modified;
    std::vector<int> shown;
    struct Selection {
        int page, from, to;
        bool operator==(const Selection&) const = default;
    };
    std::vector<Selection> selections; // what the pages select now
    bool indexButton = false;
    std::vector<bool> indexButtonChanges;
};
