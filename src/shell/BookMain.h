#pragma once
// The reader's main window: it builds the controls, runs the start-up and the shut-down,
// and wires the toolbar commands to the folders that do the work.
#include "core/ReaderHost.h"
#include "formats/RichTextControl.h"
#include "open/OpenPipeline.h"
#include "shell/Geometry.h"
#include "shell/Toolbar.h"

#include <QWidget>
#include <array>
#include <functional>

class QAction;
class QFrame;
class QLabel;
class QToolBar;
class PaginationRun;
class SpreadView;

class BookListForm;
class IndexForm;

class BookMain : public QWidget, public ReaderHost, public OpenSteps {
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
    // The index window, shown with its caption; the window's own index form by default.
    std::function<void(const QString&)> showIndex;
    // Runs after a resize or a font change has cut the book anew: the index brings its
    // page numbers up to date there.
    std::function<void()> afterResizeRun;

    // ReaderHost
    ReaderState& state() override { return state_; }
    Prompts& prompts() override { return prompts_; }
    QWidget* mainWindow() override { return this; }
    void EnableButtons() override;
    void DisableButtons() override;
    void CloseCurrentBook(bool dontAsk) override;
    void ModifyUserInterface(int changeWhat, const QString& incomingValue) override;
    QString displayFontName() const override;
    double displayFontSize() const override;
    void DisplayPages(int pageNumber) override;
    void setIndexButtonEnabled(bool enabled) override;
    void AddItToTheList() override;

    // OpenSteps
    QString OfferBookList() override;
    bool SuccessfullyOpenedFile(const QString& path, int fileType) override;
    QString loadFailure() const override { return rtfPage_.lastError(); }
    void LoadPageArray() override;
    void UpdateProcessLabel(const QString& text) override;
    void setBusyPointer(bool busy) override;
    void enableIndexButton() override;
    void clearIndexLists() override;
    void LoadPreviousIndex() override;

    // Commands
    void Button_Click(int index);
    void toolbarClick(const QString& key);
    bool EndProgram();
    void AddABookMark();
    void ChangeUserFont();
    void SetDisplayFont(const QString& name, double size);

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

  protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

  private:
    void SetupGeneral();
    bool SetUpToolBar();
    void shutDown();
    double bookmarkTarget() const;
    ControlSizes controlSizes() const;

    ReaderState& state_;
    Prompts& prompts_;
    RichTextControl rtfPage_;
    SpreadView* spread_ = nullptr;
    PaginationRun* pagination_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    std::array<QAction*, ToolButtonCount> buttons_{};
    QLabel* processLabel_ = nullptr;
    QFrame* centerLine_ = nullptr;
    BookListForm* bookListForm_ = nullptr;
    IndexForm* indexForm_ = nullptr;
    int LastFormWidth = 0;
    int LastFormHeight = 0;
    // DisableButtons holds every button off for a load or a pagination; EnableButtons ends
    // the hold and gives the index button back the state it had before.
    bool buttonsHeld_ = false;
    bool indexBeforeHold_ = false;
    bool started_ = false;
    bool shuttingDown_ = false;
};
