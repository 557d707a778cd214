#pragma once
// The index window: the words the reader picked for the open book, each with the pages of
// the current pagination it stands on, and the first page of each group of the selected
// entry in the "Go to:" list. It is modeless and lives for the whole run; showing and
// closing it only change its visibility. It also keeps the words in the book's per-book
// preference file.
//
// Walks. Refreshing every entry, adding a word (which first looks through the list) and
// loading the stored words let window events run between steps, so the reader can turn
// pages meanwhile. While one runs the window's commands (but Close) are held off and a page
// double-click offers nothing, so no second walk ever starts over the same list. Whatever
// else arrives meanwhile is met at the next step: a new pagination (a resize, a font
// change) starts the refresh over on the new pages, a closed book ends the walk with the
// entries left as they were, a list emptied for another book ends it too. No entry is ever
// computed from a mix of two paginations.
#include "index/PageSearch.h"

#include <QWidget>
#include <array>

class QLabel;
class QListWidget;
class QPushButton;
class ReaderHost;

class IndexForm : public QWidget {
    Q_OBJECT
  public:
    explicit IndexForm(ReaderHost& host, QWidget* parent = nullptr);

    // ---- The entries ----
    // The pages the word stands on, as an entry text in returnedLine; the page count, 0
    // (after the not-found message) when it stands on none, -1 when the book was closed
    // while the search let events run (no message, nothing computed).
    int AddAWord(const QString& theWord, QString& returnedLine);
    // Selects each entry in turn until one has this word (letter case aside); wordLine gets
    // its position.
    bool ThisWordIsListed(const QString& theWord, int& wordLine);
    // Adds or refreshes the entry of one word (asking first when it is listed) and saves.
    void BackGroundAddAWord(const QString& addString);
    // Refreshes the entry at this position; drops it when it has no word or is not found.
    void UpdateOneSelection(int whichLine);
    // Refreshes every entry; each entry there at the start exactly once.
    void UpdateAllWords();

    // ---- Persistence and the other windows' hooks ----
    void SaveListToPrfFile();
    // Adds the words stored for the open listed book and refreshes them.
    void LoadPreviousIndex();
    // Empties both lists (a new book was loaded).
    void ClearLists();
    // The toolbar's index command: caption, normal size, centred, shown modeless.
    void ShowIndex(const QString& caption);
    // A double-click in page box pageBox (0 left, 1 right) that selected this text.
    void PageDoubleClicked(int pageBox, const QString& selectedText);
    // The book was cut into pages anew: entries hold old page numbers until refreshed.
    void RefreshAfterPagination();
    // The book on show changed (opened, retitled or closed): the caption names it, "Index"
    // alone when caption is empty, and the commands act on a book only while one is open.
    void FollowBook(const QString& caption);

    bool isWalking() const { return walking_; }
    QListWidget* indexList() const { return indexList_; }
    QListWidget* pageList() const { return pageList_; }
    QPushButton* command(int i) const { return commands_[static_cast<size_t>(i)]; }

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    friend class IndexWalk;
    void Command_Click(int index);
    void IndexList_Click();
    void PageList_DblClick();
    void selectEntry(int row);
    void removeEntry(int row);
    void placeLists();
    void insertEntry(const QString& text);
    void setSelectionCommands(bool enabled);
    void applyCommandStates();
    bool pagesUsable() const;

    ReaderHost& host_;
    PageSearch search_;
    QLabel* label2_ = nullptr;
    QLabel* label1_ = nullptr;
    QListWidget* indexList_ = nullptr;
    QListWidget* pageList_ = nullptr;
    std::array<QPushButton*, 6> commands_{};
    bool selectionCommands_ = false; // Remove Selection and Update Selection
    bool walking_ = false;
    bool refreshAgain_ = false;   // a refresh was asked for while a walk ran
    unsigned listGeneration_ = 0; // counts the emptyings of the list
    int walkStamp_ = 0;
};
