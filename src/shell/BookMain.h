#pragma once
// The reader's main window: it builds the controls, runs the start-up and the shut-down,
// and wires the toolbar commands to the folders that do the work.
#include "contents/HeadingsAside.h"
#include "core/ReaderHost.h"
#include "formats/RichTextControl.h"
#include "pages/Bookmark.h"
#include "platform/ReaderSettings.h"
#include "shell/Commands.h"
#include "shell/Geometry.h"
#include "shell/Toolbar.h"

#include <QPixmap>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QTimer;
class QToolBar;
class PaginationRun;
class SpreadView;

class BookListForm;
class FindForm;
class IndexForm;
class ContentsForm;
class ContentsTicks;
class PageHighlights;

class BookMain : public QWidget, public ReaderHost {
    Q_OBJECT
  public:
    BookMain(ReaderState& state, Prompts& prompts, QWidget* parent = nullptr);
    ~BookMain() override;

    // The start-up. Returns false when the program has to end (a toolbar picture is
    // missing); the process has then been ended through endProcess.
    bool Load();

    // How the process ends at once after the shut-down; tests replace it.
    std::function<void()> endProcess;
    // The colour depth the toolbar pictures are chosen for; tests may replace it.
    std::function<int()> colorDepth;

    // Closes the open book; asks "Close the current book?" unless dontAsk.
    void CloseCurrentBook(bool dontAsk);

    // ReaderHost
    ReaderState& state() override { return state_; }
    Prompts& prompts() override { return prompts_; }
    QWidget* mainWindow() override { return this; }
    void EnableButtons() override;
    void DisableButtons() override;
    void ModifyUserInterface(UiChange changeWhat, const QString& incomingValue) override;
    QString displayFontName() const override;
    double displayFontSize() const override;
    void DisplayPages(int pageNumber) override;
    void setIndexButtonEnabled(bool enabled) override;
    void AddItToTheList() override;
    void SelectInPage(int pageNumber, int from, int to) override;
    void ClearPageSelections() override;
    QRect PageSelectionOnScreen() override;
    QRect PageTextOnScreen(int pageNumber, int from, int to) override;

    // Commands
    void Button_Click(ToolButton button);
    void toolbarClick(const QString& key);
    // The open command: the bookshelf gives a book, and LoadChosenBook opens it.
    void OpenAndLoadABook();
    // Opens the book at path as one chosen on the bookshelf, as reading-list entry
    // listedEntry (-1: an unlisted book, picked with Browse Drive): converted when it is of a
    // kind that is converted, offered for the book directory when it lies outside and is not
    // listed, loaded and cut into pages, with its index when it is listed. The reader is told
    // why a book fails: one that cannot be converted leaves the book on show as it was; once
    // converted, the book on show is closed for it, and one that then cannot be loaded
    // leaves no book open.
    void LoadChosenBook(const QString& path, int listedEntry = -1);
    // Opens a book handed over from outside the bookshelf (the command line, a drop, a second
    // start): as a file picked with Browse Drive, or as the listed book when the reading list
    // holds it. A file that cannot be read is refused with a message. While a book is being
    // opened or a dialog is up it waits, and opens once that is over.
    void OpenBookFromOutside(const QString& path);
    // A later start of the reader on this program directory handed over a book (empty: none):
    // the window comes to the front and opens it.
    void TakeHandedBook(const QString& book);
    // The steps of the open command that act on the window.
    bool SuccessfullyOpenedFile(const QString& path, BookLoadType fileType);
    void LoadPageArray();
    void UpdateProcessLabel(const QString& text);
    bool EndProgram();
    void AddABookMark();
    void ChangeUserFont();
    void SetDisplayFont(const QString& name, double size);
    // Find in the book (Ctrl+F; nothing while no book is open), and the next and the
    // previous hit (F3, Shift+F3): commands of the table in Commands.h.
    void Find();
    void FindNext();
    void FindPrevious();

    // The commands with their keys (Commands.h), and the page boxes' context menu.
    void RunCommand(ReaderCommand command);
    QAction* commandAction(ReaderCommand command) const;
    QMenu* pageMenu() const { return pageMenu_; }
    // Markup books read as web pages (on) or by the tag rule (off), kept in the settings file.
    // An open markup book is converted anew and opened again at the place on show.
    void SetWebPageMarkup(bool on);
    // The page colours: applied to the pages and kept in the settings file.
    void SetPageColours(PageColours colours);
    // Full screen on or off. The book is cut anew for the new size, as on any resize; the
    // layout file keeps the window as it was before full screen.
    void SetFullScreen(bool on);
    const ReaderSettings& settings() const { return settings_; }
    // The two choices of keeping the reader's place (BookMainPlace.cpp), kept in the settings
    // file: a listed book reopens at the spread it was left at; a new page size (a resize,
    // full screen, a font change) keeps the first character on show on show.
    void SetReopenWhereStopped(bool on);
    void SetKeepPlaceOnResize(bool on);
    // The typography of the pages (BookMainTypography.cpp), kept in the settings file.
    // Justified lines change the drawing only; the page margins (but narrow) and no blank
    // line at the top of a page and keeping headings with their text cut the book anew, with the text first on show kept on show.
    void SetJustifyLines(bool on);
    void SetPageMargins(PageMargins margins);
    void SetNoBlankLineOnTop(bool on);
    void SetKeepHeadingsWithText(bool on);
    void SetHyphenate(bool on);
    // Join broken lines, per book and only for a plain-text book (LineJoining.h): the book
    // is cut anew, with the text first on show kept on show.
    void SetJoinLines(bool on);
    // Show the book's own look (PageLook.h), per book: on by default for the kinds of book
    // that keep a look of their own (BookFormats: ownLookByDefault) and plain texts, off for
    // RTF and markup books. The book is cut anew, the text first on show kept on show.
    void SetOwnLook(bool on);

    // Layout
    void SizeAndPosition();
    void handleResize();
    void SaveCurrentLayout();
    bool SetupPreviousLayout();
    void SetUpPreferences();
    void SavePreferences();

    SpreadView* spread() const { return spread_; }
    PaginationRun* pagination() const { return pagination_; }
    RichTextControl& rtfPage() { return rtfPage_; }
    QAction* button(int i) const { return buttons_[i]; }
    QLabel* processLabel() const { return processLabel_; }
    BookListForm* bookListForm();
    IndexForm* indexForm() const { return indexForm_; }
    FindForm* findForm() const { return findForm_; }
    class PictureWindow* pictureWindow() const { return pictureWindow_; }
    ContentsForm* contentsForm() const { return contentsForm_; }
    ContentsTicks* contentsTicks() const { return contentsTicks_; }
    PageHighlights* highlights() const { return highlights_; }

  protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

  private:
    void SetupGeneral();
    bool SetUpToolBar();
    void SetUpCommands();
    void SetUpPageMenu();
    void SaveSettings();
    void SetUpPlaceMenu();
    void SetUpTypographyMenu();
    void applyTypography(); // the settings' choices to the pages, at start
    void followHeadings();  // the cut keeps the open book's headings with their text
    void recutKeepingPlace();
    // Whether a page box of the pages' size holds a page in that font (PageFrame: holdsOnePage).
    bool pagesHoldFont(const QString& name, double size, int margin = -1);
    bool canJoinLines() const;
    void reconvertMarkupBook();
    void followJoinLines(); // the menu item follows the open book
    bool ownLookOfBook() const; // the choice for the open book, or its kind's default
    void followOwnLook();
    // The listed book on show, by its path on the reading list; empty for none.
    QString listedBookPath() const;
    // Where a run brings the book up: at its bookmark (by its text position while the
    // per-book file holds the bookmark it was kept with), when it opens also where it was
    // left, and over a new page size at the first character on show.
    PlaceTarget bookmarkPlaceTarget() const;
    PlaceTarget openPlaceTarget() const;
    PlaceTarget newSizePlaceTarget() const;
    // Keep, in the settings file, the text position of the bookmark just placed, and the
    // spread on show as the place the book was left at.
    void keepBookmarkPlace();
    void keepStoppedPlace();
    void followFullScreen();
    void shutDown();
    void abandonBook(const QString& message);
    // The contents window (BookMainContents.cpp): made once, filled for every book.
    void SetUpContents();
    void ShowContents();
    void followContents();
    // The headings of a big book come from a thread of their own: they are taken in when
    // they are ready (or at once, waiting for them, when the cut needs them).
    void takeHeadingsAside(bool wait = false);
    // The highlights (BookMainHighlights.cpp): their commands, their part of the page menu,
    // the book and its text they follow.
    void SetUpHighlights();
    void SetUpHighlightsMenu();
    void RunHighlightCommand(ReaderCommand command);
    void followHighlights();
    QString highlightsBook() const;
    bool openBusy() const;
    void openWaitingBook();
    void setBusyPointer(bool busy);
    ControlSizes controlSizes() const;

    ReaderState& state_;
    Prompts& prompts_;
    RichTextControl rtfPage_;
    SpreadView* spread_ = nullptr;
    PaginationRun* pagination_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    std::array<QAction*, ToolButtonCount> buttons_{};
    std::array<QPixmap, ToolButtonCount> pictures_; // as read, on their grey ground
    std::vector<QAction*> commands_; // in the order of readerCommands()
    QMenu* pageMenu_ = nullptr;
    std::array<QAction*, 3> colourActions_{}; // Day, Sepia, Night
    std::array<QAction*, 3> marginActions_{}; // narrow, medium, wide
    ReaderSettings settings_;
    QAction* reopenAction_ = nullptr;
    QAction* keepPlaceAction_ = nullptr;
    QAction* joinLinesAction_ = nullptr;
    QString stoppedBook_;  // the listed book on show, whose place is kept when it is left
    QString markupSource_; // the markup book the open text was converted from, else empty
    bool ownLookByDefault_ = false; // the default of the open book's kind
    QString settingsFile_;
    bool settingsSavable_ = true; // false while a damaged settings file could not be set aside
    // The window as it was before full screen: what the layout file keeps meanwhile.
    Qt::WindowStates stateBeforeFullScreen_ = Qt::WindowNoState;
    bool stateKeptForFullScreen_ = false; // SetFullScreen kept it
    QSize sizeBeforeFullScreen_;
    int frameWidthBeforeFullScreen_ = 0;
    QLabel* processLabel_ = nullptr;
    QFrame* centerLine_ = nullptr;
    BookListForm* bookListForm_ = nullptr;
    IndexForm* indexForm_ = nullptr;
    FindForm* findForm_ = nullptr;
    class PictureWindow* pictureWindow_ = nullptr; // a picture shown whole, once one was
    ContentsForm* contentsForm_ = nullptr;
    ContentsTicks* contentsTicks_ = nullptr;
    HeadingsAside headingsAside_;
    QTimer* headingsWait_ = nullptr; // looks for them while they are being found
    PageHighlights* highlights_ = nullptr;
    int LastFormWidth = 0;
    int LastFormHeight = 0;
    QSize lastInnerSize_;         // of the last layout pass
    bool beenFullScreen_ = false; // the window has been full screen in this run
    // DisableButtons holds every button off for a load or a pagination; EnableButtons ends
    // the hold and gives the index button back the state it had before.
    bool buttonsHeld_ = false;
    bool indexBeforeHold_ = false;
    bool started_ = false;
    bool shuttingDown_ = false;
    bool opening_ = false; // the open command runs (it lets events run)
    QString waitingBook_;  // handed over while the reader was busy; opens after
};
