#pragma once
// The notes dialog of a listed book: its title, author and free notes, and a check box
// that clears its bookmark. The bookshelf fills it and shows it (BookListForm::
// ViewSummaryInfo); Save writes the per-book file and the book's entry line in Book.prf.
//
// The dialog is unchanged when it opens: Save is hidden and OK is the default button. The
// first key in one of the three text boxes (an arrow key too), an edit made without a key
// (a paste with the mouse) or a click on the check box makes it changed: Save shows and
// becomes the default, and OK reads "Cancel". OK, Cancel and the close box write nothing.
#include "shelf/SummaryNotes.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class ReaderHost;

class SummaryForm : public QDialog {
    Q_OBJECT
  public:
    // A window of its own (no QObject parent), so that it stays enabled while the bookshelf
    // below it is disabled; owner is the bookshelf, made visible again when it closes.
    SummaryForm(ReaderHost& host, QWidget* owner);

    // Fills the fields for entry arrayPosition of Books while the dialog is hidden.
    void Fill(int arrayPosition, const BookSummary& summary);
    bool IsChanged() const { return changed_; }
    void setVisible(bool visible) override;

    // The controls, by the names they carry as object names.
    QLabel* Label1 = nullptr;
    QLineEdit* TitleText = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* AuthorText = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* SelectionLabel = nullptr;
    QPlainTextEdit* NoteText = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* SaveButton = nullptr;
    QCheckBox* BookmarkCheck = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* FontNameText = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* FontSizeText = nullptr;
    QPushButton* FontButton = nullptr;

    // Event handlers.
    void OKButtonClick();
    void SaveButtonClick();
    void BookmarkCheckClick();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    void MarkChanged();
    // Shows a message over the dialog and gives the dialog the keyboard again.
    void tell(const QString& text);
    ReaderHost& host_;
    QWidget* owner_;
    bool changed_ = false;
};
