#pragma once
// Highlights in the two page boxes of the spread on show: drawn under the text of every page
// they touch, marked with the mouse (a drag, which may run over to the facing page; a click
// on a highlight selects it), and the commands on them: highlight the selection in a colour,
// with a note, change a highlight's note or colour, remove it, list them in the highlights
// window and export them. The main window gives the commands their keys and menu entries and
// tells this which book is on show and when its pages are whole.
#include "highlights/BookHighlights.h"

#include <QObject>
#include <QString>
#include <array>
#include <optional>
#include <utility>

class PageBox;
class ReaderHost;
class HighlightsForm;
class QWidget;

class PageHighlights : public QObject {
    Q_OBJECT
  public:
    PageHighlights(ReaderHost& host, PageBox* left, PageBox* right, QWidget* windowParent);

    // Reads the highlights file at start; what the reader is to be told, else empty.
    QString load(const QString& programDir, const QString& scratchFile);
    // The book on show and the text its pages are cut from (a new book, or its text
    // changed: its highlights are placed in it again), and no book.
    void follow(const QString& book, const QString& text);
    void close();
    // While the book is being cut the pages of the list are not known; once it is whole they
    // are again.
    void setPagesKnown(bool known);
    // The marks of the spread on show (after every spread shown, a change of colours).
    void refresh();

    // The passage selected in the pages, as a stretch of the book's text; nothing when no
    // text is selected.
    std::optional<std::pair<qint64, qint64>> selectedPassage() const;
    // The highlight a click selected, -1 for none.
    int selectedHighlight() const { return selected_; }
    void selectHighlight(int index);

    // The commands. Highlight: the selected passage in the colour used last (a selected
    // highlight takes that colour); in a colour; with a note asked for.
    void highlight();
    void highlightIn(HighlightColour colour);
    void highlightWithNote();
    void changeNote();
    void removeSelected();
    void showList(const QString& caption);
    // Writes the book's highlights as Markdown to a file the reader picks.
    void exportMarkdown(const QString& title, const QString& author);

    const BookHighlights& book() const { return book_; }
    HighlightsForm* form() const { return form_; }

  signals:
    // What the page menu offers changed: a passage or a highlight is selected, or none.
    void selectionChanged();

  private:
    void boxPressed(int box);
    void boxClicked(int box, int position);
    void dragRanPast(int box, QPoint globalPos);
    void selectInBoxes(int index);
    void clearBoxes();
    void turnTo(int index);
    void removeFromList(int index);
    void undoInList();
    void refreshList(int current = -1);
    void changed(); // the highlights changed: the marks and the list
    void tell(const QString& error);

    ReaderHost& host_;
    std::array<PageBox*, 2> boxes_;
    HighlightsForm* form_ = nullptr;
    BookHighlights book_;
    int selected_ = -1;
    bool selecting_ = false; // the boxes' selections are being set here, not by the reader
    bool pagesKnown_ = false;
};
