#pragma once
// The open command: choose a book on the bookshelf, turn a markup book into text, offer
// to bring an outside file into the book directory, load it and cut it into pages.
#include <QString>

class ReaderHost;

// What the pipeline needs of the page engine and the main window beyond ReaderHost.
class OpenSteps {
  public:
    virtual ~OpenSteps() = default;
    // Shows the bookshelf and returns the chosen path, or empty text.
    virtual QString OfferBookList() = 0;
    // Loads the book into the hidden rich-text control: 0 as rich text, 1 as plain text.
    virtual bool SuccessfullyOpenedFile(const QString& path, int fileType) = 0;
    // Why the last SuccessfullyOpenedFile failed, as one plain sentence.
    virtual QString loadFailure() const { return QString(); }
    virtual void LoadPageArray() = 0;
    virtual void UpdateProcessLabel(const QString& text) = 0;
    virtual void setBusyPointer(bool busy) = 0;
    // The index of the book: emptying the index window's lists, loading the stored words,
    // and the index button. They do nothing until the index exists.
    virtual void clearIndexLists() {}
    virtual void LoadPreviousIndex() {}
    virtual void enableIndexButton() {}
};

// A book that fails to load (or to convert) leaves no book open: the book chosen is closed
// with nothing of it on show, and the reader is told why in one message box. A copy this
// command made in the book directory is removed again; a moved book stays there.
void OpenAndLoadABook(ReaderHost& host, OpenSteps& steps);

// The message for a book that could not be opened, with the reason in plain words.
QString bookNotOpenedMessage(const QString& path, const QString& reason);

// The sentence added to it when the book was moved into the book directory before it failed:
// the book stays there, and this says where it now is.
QString movedBookStaysMessage(const QString& path);
