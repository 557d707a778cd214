#pragma once
// The highlights window: every highlight of the open book in book order, each with its page
// in the current cut, its colour, its first words and its note (a lost one says so instead of
// a page). Enter or a double-click turns to its spread; Delete removes it, and Undo (Ctrl+Z or
// the button) brings the last one removed back while the window is open. It is modeless and
// lives for the whole run, owned by the main window; Escape and Ctrl+Shift+H close it.
#include <QString>
#include <QWidget>
#include <vector>

class QPushButton;
class QTreeWidget;

struct HighlightRow {
    int page = 0; // 0: lost, or no pages yet
    bool lost = false;
    QString colour;
    QString words;
    QString note;
};

class HighlightsForm : public QWidget {
    Q_OBJECT
  public:
    explicit HighlightsForm(QWidget* parent = nullptr);

    enum Column { PageColumn = 0, ColourColumn = 1, PassageColumn = 2, NoteColumn = 3 };

    // The rows, in book order; the row `current` is made current (-1: the one that was, as
    // far as there is one).
    void setRows(const std::vector<HighlightRow>& rows, int current = -1);
    void setUndoEnabled(bool on);
    // Caption, shown modeless, raised, the list with the keys.
    void showList(const QString& caption);

    QTreeWidget* list() const { return list_; }
    QPushButton* undoButton() const { return undo_; }

  signals:
    void turnTo(int row);
    void removeRow(int row);
    void undo();
    void closed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    QTreeWidget* list_ = nullptr;
    QPushButton* undo_ = nullptr;
};
