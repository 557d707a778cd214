#pragma once
// The find window: a query, "Match case" and "Match accents", the count of hits (or which
// one is on show) and the list of every hit in book order, each with its page and its
// context. It is modeless, belongs to the reader's window and lives as long as it; closing
// it only hides it.
//
// Typing searches once the typing has paused for a moment; the search runs in steps from a
// zero timer, so the list fills while the window goes on answering, and goes on whenever the
// pagination hands over more pages. Enter or F3 goes to the next hit, Shift+Enter or
// Shift+F3 to the previous one, a click in the list to that hit: the spread that holds it
// comes on show (unless it is on show already) and the hit is selected in its page box.
// Escape closes the window and gives the keyboard back to the pages. When the window stands
// over the hit on show, it moves out of its way.
#include "find/FindSession.h"
#include "platform/Windows.h"

#include <QTimer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class ReaderHost;

class FindForm : public QWidget {
    Q_OBJECT
  public:
    explicit FindForm(ReaderHost& host, QWidget* parent = nullptr);

    // How long typing must pause before the search starts, in milliseconds.
    static constexpr int TypingPauseMs = 200;

    // The window's Find command: shows this window with its query selected, while a book is
    // open.
    void ShowFind();
    // The next and the previous hit; with no query they open the window.
    void FindNext();
    void FindPrevious();
    // Puts the hit of this row on show.
    void GoToHit(int row);

    // What the window tells it: a pagination starts, hands over pages, ends; the book was
    // closed or another opened (the query and the hits go).
    void PaginationStarted();
    void PagesHandedOver();
    void PaginationEnded();
    void ForgetBook();

    int currentHit() const { return current_; }
    FindSession& session() { return session_; }
    QLineEdit* findText() const { return findText_; }
    QCheckBox* matchCase() const { return matchCase_; }
    QCheckBox* matchAccents() const { return matchAccents_; }
    QLabel* status() const { return status_; }
    QListView* hitList() const { return hitList_; }

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    void startSearch();
    void work();
    void showStatus();
    void giveKeyboardBack();
    void placeBesidePages();
    void keepClearOf(const std::vector<QRect>& parts);

    ReaderHost& host_;
    FindSession session_;
    QLineEdit* findText_ = nullptr;
    QCheckBox* matchCase_ = nullptr;
    QCheckBox* matchAccents_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
    QLabel* status_ = nullptr;
    QListView* hitList_ = nullptr;
    QTimer typing_;
    QTimer work_;
    int current_ = -1;     // the row of the hit on show
    int pending_ = -1;     // a row to put on show once the pagination reaches its page
    bool cutting_ = false; // a pagination is under way
    bool placed_ = false;  // the window has had its first place
    QSize wantedSize_;     // the size the reader gave the window
    QSize sizeSet_;        // the size it was last given here, shrunk out of a hit's way or not
};
