#pragma once
// The contents window: the chapters of the open book, stood in by level, each with the page
// it starts on in the current pagination, and the entry of the spread on show marked. A
// double-click or Enter on an entry turns to the spread that holds its first character. It
// is modeless and lives for the whole run, owned by the main window; showing and closing it
// only change its visibility. Escape and Ctrl+T close it, and it moves out of the way of
// the heading it turned to.
//
// The pages are those of the last whole pagination: while the book is cut anew the page
// column stands empty, and RefreshAfterPagination fills it again. A closed book empties
// the window.
#include "contents/Headings.h"

#include <QWidget>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class ReaderHost;

class ContentsForm : public QWidget {
    Q_OBJECT
  public:
    explicit ContentsForm(ReaderHost& host, QWidget* parent = nullptr);

    // The level of an entry's row (1 for the top), kept with its title; the row draws its
    // title stood in by it, and tells it to assistive tools as "level 2" and the like.
    static constexpr int LevelRole = Qt::UserRole + 1;

    // The contents of the book just opened (none empties the window); no pages yet.
    void setContents(std::vector<ContentsEntry> entries);
    bool hasContents() const { return !entries_.empty(); }
    const std::vector<ContentsEntry>& entries() const { return entries_; }
    // The page of each entry in the current pagination; empty while there is none.
    const std::vector<int>& pages() const { return pages_; }

    // The book is being cut anew: the pages are not known until the cut is whole.
    void ForgetPages();
    // The book has been cut into pages anew: every entry's page and the mark.
    void RefreshAfterPagination();
    // A spread came on show: the entry it is in gets the mark.
    void FollowSpread();
    // The command: caption, shown modeless, raised.
    void ShowContents(const QString& caption);

    QTreeWidget* list() const { return list_; }
    // The entry marked for the spread on show, -1 for none.
    int markedEntry() const { return marked_; }

  signals:
    // New contents (a new book, a closed one), before its pages are known.
    void contentsChanged();
    // The pages of the entries changed (a new pagination, a new book, a closed one).
    void pagesChanged();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void turnTo(QTreeWidgetItem* item);
    void keepClearOfHeading(size_t entry);
    void mark(int entry);

    ReaderHost& host_;
    QTreeWidget* list_ = nullptr;
    std::vector<ContentsEntry> entries_;
    std::vector<QTreeWidgetItem*> items_; // one for each entry
    std::vector<int> pages_;
    int marked_ = -1;
};

// The pages of the top-level entries, drawn as small ticks on the page slider. It lies over
// the slider and takes no input, so the slider works as before.
class ContentsTicks : public QWidget {
    Q_OBJECT
  public:
    explicit ContentsTicks(QWidget* slider);
    // The pages to tick, and the page count the slider stands for.
    void setPages(std::vector<int> pages, int pageCount);
    // Where the tick of a page stands, in the slider's pixels.
    static int tickX(int page, int pageCount, int width);
    const std::vector<int>& pages() const { return pages_; }

  protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::vector<int> pages_;
    int pageCount_ = 0;
};
