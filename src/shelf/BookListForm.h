#pragma once
// The bookshelf dialog: lists the reading list and lets the user open a listed book,
// browse for any file, view the notes of a listed book or take a book off the list.
#include "formats/BookFormats.h"

#include <QDialog>
#include <QString>

#include <array>
#include <memory>

class QListWidget;
class QPushButton;
class ReaderHost;
class SummaryForm;

// What the reader chose on the bookshelf: the path of the book to open (empty when nothing was
// chosen) and the reading-list entry it was opened from (-1 for a file picked with Browse
// Drive, which opens as an unlisted book even when the list holds it).
struct ShelfChoice {
    QString path;
    int listedEntry = -1;
    bool chosen() const { return !path.isEmpty(); }
};

// The type filter of Browse Drive: every kind of book the reader reads, from the table of
// formats/BookFormats.h.
inline const QString BrowseFileFilter = BookFileFilter();

class BookListForm : public QDialog {
    Q_OBJECT
  public:
    // Hidden at rest. It is a window of its own (no QObject parent): the main window keeps
    // one for the whole run and deletes it.
    explicit BookListForm(ReaderHost& host);
    ~BookListForm() override;

    // Loads the reading list from Book.prf, shows the dialog modally over the main window
    // and returns what the reader chose (an empty path when nothing). The bookshelf changes
    // nothing of the open book: the open command acts on the choice.
    ShelfChoice OfferBookList();

    // Fills the Books table from Book.prf (creating the file when it is not readable) and
    // returns the number of entries. A file that cannot be read or created is reported.
    int LoadBookListForm();

    // Shows the notes dialog of entry arrayPosition of Books modally over this dialog and
    // returns when it has closed; this dialog has the focus again then.
    void ViewSummaryInfo(int arrayPosition);
    // The notes dialog, made on first use; null until then.
    SummaryForm* summaryForm() const { return summaryForm_.get(); }

    // The controls, named "BookList" and "TitleButton0".."TitleButton4".
    QListWidget* BookList = nullptr;
    std::array<QPushButton*, 5> TitleButton{};

    // Event handlers of the controls.
    void TitleButtonClick(int index);
    void BookListClick();
    void BookListDblClick();
    // The dialog window itself (not one of its controls) lost the input focus.
    void FormLostFocus();

    void OpeningAFile();
    bool GetNewFileName();
    void UnlistSelection();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void reject() override;

  private:
    // The index of the selected entry, or -1.
    int selectedEntry() const;
    void showMainWindow();
    // Puts the focus back on the dialog after a window shown over it closed: on the control
    // that held it when it is still usable, else on the list.
    void takeFocusBack(QWidget* before);
    ReaderHost& host_;
    ShelfChoice choice_; // of the showing in progress
    std::unique_ptr<SummaryForm> summaryForm_;
};
