#pragma once
// What the dialogs and commands of other folders may ask of the main window. BookMain
// implements it; tests may implement it with a small fake.
#include <QRect>
#include <QString>

class QWidget;
class Prompts;
struct ReaderState;

// What ModifyUserInterface changes: the caption of an open book, the page counter's text, or
// everything back to the look without a book.
enum class UiChange { BookCaption = 0, PageCounter = 1, NoBook = 2 };

class ReaderHost {
  public:
    virtual ~ReaderHost() = default;
    virtual ReaderState& state() = 0;
    virtual Prompts& prompts() = 0;
    // The window the dialogs are shown over.
    virtual QWidget* mainWindow() = 0;
    // Toolbar enabling rules.
    virtual void EnableButtons() = 0;
    virtual void DisableButtons() = 0;
    virtual void ModifyUserInterface(UiChange changeWhat, const QString& incomingValue) = 0;
    // The display font as the left page shows it.
    virtual QString displayFontName() const = 0;
    virtual double displayFontSize() const = 0;

    // What the index asks of the window. Puts the spread whose left page is pageNumber on
    // show (a number below 1 shows nothing).
    virtual void DisplayPages(int /*pageNumber*/) {}
    // The toolbar's "index" button.
    virtual void setIndexButtonEnabled(bool /*enabled*/) {}
    // What the find window asks of the window. Selects the characters [from, to) of page
    // pageNumber's page string in the page box that shows it (nothing when that page is not
    // on show), and takes every selection away from the pages.
    virtual void SelectInPage(int /*pageNumber*/, int /*from*/, int /*to*/) {}
    virtual void ClearPageSelections() {}
    // Where the selection in the pages stands on the screen (empty for none).
    virtual QRect PageSelectionOnScreen() { return {}; }
    // Where the characters [from, to) of page pageNumber's page string stand on the screen,
    // without selecting them (empty when that page is not on show).
    virtual QRect PageTextOnScreen(int /*pageNumber*/, int /*from*/, int /*to*/) { return {}; }
    // Adds the open book to the reading list, asking for its title (BookIsListed tells
    // afterwards whether it was added).
    virtual void AddItToTheList() {}
};
