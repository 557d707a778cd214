#pragma once
// A main window stand-in for the tests of the open folder's dialogs.
#include "core/ReaderHost.h"
#include "core/ReaderState.h"
#include "formats/RichTextControl.h"
#include "open/OpenPipeline.h"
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

// The page engine's side of the open command: the bookshelf hands over one book, and the
// real rich-text control loads it.
class ChosenBook : public OpenSteps {
  public:
    ChosenBook(ReaderState& state, QString path) : state_(state), path_(std::move(path)) {}
    QString OfferBookList() override {
        state_.BookIsListed = false;
        state_.BookIsOpen = true;
        return path_;
    }
    bool SuccessfullyOpenedFile(const QString& path, int fileType) override {
        return control_.loadFile(path, fileType);
    }
    QString loadFailure() const override { return control_.lastError(); }
    void LoadPageArray() override {}
    void UpdateProcessLabel(const QString&) override {}
    void setBusyPointer(bool) override {}
    const QString& text() const { return control_.text(); }

  private:
    ReaderState& state_;
    QString path_;
    RichTextControl control_;
};
