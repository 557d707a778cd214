#pragma once
// The dialog that asks whether a book from outside the book directory is to be moved there,
// copied there or left where it is, and OfferCopyMove, which shows it and carries out the
// choice.
#include "open/Import.h"

#include <QDialog>
#include <array>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;
class Prompts;

class MoveCopyForm : public QDialog {
    Q_OBJECT
  public:
    explicit MoveCopyForm(QWidget* parent = nullptr);

    // Back to the look of a new showing: no option set, OK disabled and not the default.
    void Prepare();
    // The choice: the option set when OK was pressed; Leave when the dialog was closed
    // another way or no option was set.
    ImportChoice Choice() const;

    QRadioButton* MoveCopyOption(int index) const { return options_[index]; }
    QPushButton* OKButton() const { return ok_; }

  private:
    void MoveCopyOption_Click(int index);

    QLabel* label2_;
    QGroupBox* frame1_;
    std::array<QRadioButton*, 3> options_{};
    QPushButton* ok_;
};

// Offers to bring the book at currentPath into the book directory bookDir, over the window
// `over`, and carries out the choice. The book is Left where it is when it lies in the book directory already, the reader
// chose Leave or closed the dialog, or the copy failed; the result's path is the one to open.
// A failed copy is told to the reader through the prompts, and the original is then opened
// where it is.
ImportResult OfferCopyMove(const QString& currentPath, const QString& bookDir, QWidget* over,
                           Prompts& prompts);
