#include "shell/BookMain.h"

#include "contents/ContentsForm.h"
#include "core/ReaderState.h"
#include "find/FindForm.h"
#include "highlights/HighlightsForm.h"
#include "highlights/PageHighlights.h"
#include "formats/BookFormats.h"
#include "index/IndexForm.h"
#include "open/PathRoutines.h"
#include "pages/PaginationRun.h"
#include "pages/PictureWindow.h"
#include "pages/SpreadView.h"
#include "platform/DesignFont.h"
#include "platform/Files.h"
#include "platform/PageBox.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/Windows.h"
#include "shelf/BookListForm.h"
#include "shell/Leftovers.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QToolBar>
#include <cstdlib>

namespace {
const QString Caption = QStringLiteral("Folvane 2.00");
// A toolbar picture is a few kilobytes; anything past this is no picture of ours.
constexpr qint64 MaxPictureBytes = qint64{16} * 1024 * 1024;

// The name a book without a title of its own goes by in the caption: its file name without
// the extension, or the whole file name when that would leave a book's extension behind (a
// FictionBook packed as "story.fb2.zip" is not "story.fb2").
QString bookCaptionName(const QString& path) {
    QString shortName = GetShortName(path);
    if (shortName.contains(QLatin1Char('.')) &&
        BookFormatForExtension(GetFileExtension(shortName)) != nullptr)
        return FileNamePart(path);
    return shortName;
}
} // namespace

BookMain::BookMain(ReaderState& state, Prompts& prompts, QWidget* parent)
    : QWidget(parent), state_(state), prompts_(prompts) {
    setObjectName(QStringLiteral("BookMain"));
    setMouseTracking(true);
    endProcess = [] { std::exit(0); };
    colorDepth = [this] {
        QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
        return s ? s->depth() : 24;
    };
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("Toolbar"));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setIconSize(QSize(32, 32));
    spread_ = new SpreadView(this, state_);
    pagination_ = new PaginationRun(*spread_, state_, rtfPage_);
    connect(pagination_, &PaginationRun::cutStarted, this, &BookMain::DisableButtons);
    connect(pagination_, &PaginationRun::cutEnded, this, &BookMain::EnableButtons);
    processLabel_ = new QLabel(this);
    processLabel_->setObjectName(QStringLiteral("CurrentProcessLabel"));
    processLabel_->setAlignment(Qt::AlignCenter);
    centerLine_ = new QFrame(this);
    centerLine_->setObjectName(QStringLiteral("CenterLine"));
    centerLine_->setFrameShape(QFrame::VLine);
    centerLine_->setFrameShadow(QFrame::Plain);
    for (int i = 0; i < 3; ++i)
        spread_->page(i)->setFont(designFont());
    // A file dropped anywhere on the window opens; the page boxes take no drop of their own.
    setAcceptDrops(true);
    for (int i = 0; i < 3; ++i) {
        spread_->page(i)->setAcceptDrops(false);
        spread_->page(i)->viewport()->setAcceptDrops(false);
    }
    resize(toPixels(NormalOuterWidth), toPixels(NormalOuterHeight));

    // The index window lives as long as this one and stays above it (a window of its own,
    // owned by this one); a double-click in a visible page offers the word under the
    // pointer for it.
    indexForm_ = new IndexForm(*this, this);
    SetUpContents();
    SetUpHighlights();
    // The keys turn the pages: the slider has the keyboard whenever a book comes on show,
    // and the focus given to the window itself (as a closing dialog does) goes to it.
    connect(pagination_, &PaginationRun::runFinished, this, [this] { spread_->focusSlider(); });

    // The find window, owned like the index window, follows every pagination; its commands
    // are rows of the command table (Commands.h).
    findForm_ = new FindForm(*this, this);
    connect(pagination_, &PaginationRun::cutStarted, findForm_, &FindForm::PaginationStarted);
    connect(pagination_, &PaginationRun::pagesHandedOver, findForm_, &FindForm::PagesHandedOver);
    connect(pagination_, &PaginationRun::runFinished, findForm_, &FindForm::PaginationEnded);
    // The index finds its words' pages again after every whole pagination, last of all.
    connect(pagination_, &PaginationRun::runFinished, indexForm_,
            &IndexForm::RefreshAfterPagination);
    setFocusProxy(spread_->slider());
    for (int i = 0; i < 2; ++i) {
        connect(spread_->page(i), &PageBox::doubleClicked, this, [this, i] {
            indexForm_->PageDoubleClicked(i, spread_->page(i)->selectedText());
        });
        // A picture double-clicked is shown whole, at its own size as the book keeps it.
        connect(spread_->page(i), &PageBox::pictureDoubleClicked, this,
                [this](const BoxPicture& picture) {
                    QSize own;
                    for (const BookPicture& p : rtfPage_.pictures())
                        if (p.file == picture.file && p.offset == picture.offset) own = QSize(p.width, p.height);
                    if (!pictureWindow_) pictureWindow_ = new PictureWindow(this);
                    pictureWindow_->showPicture(picture, own);
                });
    }
}

// The bookshelf, the index and Find are windows of their own, not children of this one.
BookMain::~BookMain() {
    delete bookListForm_;
    delete indexForm_;
    delete findForm_;
    delete contentsForm_;
    if (highlights_) delete highlights_->form();
    delete highlights_;
}

bool BookMain::Load() {
    setWindowTitle(Caption);
    state_.ProgramDir = withTrailingSeparator(QDir::currentPath());
    state_.BookDir = state_.ProgramDir + QStringLiteral("books/");
    state_.LayoutFile = state_.ProgramDir + QStringLiteral("LayOut.prf");
    SetupGeneral();
    if (!SetUpToolBar()) {
        endProcess();
        return false;
    }
    SetUpCommands();
    EnableButtons();
    SetUpPreferences();
    settingsFile_ = state_.ProgramDir + ReaderSettings::fileName();
    if (settings_.read(settingsFile_)) {
        prompts_.message(
            settings_.keepDamagedFileAside(settingsFile_, state_.TempFile, &settingsSavable_));
    }
    if (const QString damaged = highlights_->load(state_.ProgramDir, state_.TempFile);
        !damaged.isEmpty())
        prompts_.message(damaged);
    SetPageColours(settings_.pageColours());
    reopenAction_->setChecked(settings_.reopenWhereStopped());
    keepPlaceAction_->setChecked(settings_.keepPlaceOnResize());
    SetWebPageMarkup(settings_.webPageMarkup());
    applyTypography();
    toolbar_->setFixedHeight(toPixels(ToolbarHeight));
    if (FileIsReadable(state_.LayoutFile) && SetupPreviousLayout()) {
        QCoreApplication::processEvents();
        show();
        if (windowState() == Qt::WindowNoState) {
            // The first outer size of a normal window; the frame is known once shown.
            const QSize frame = frameGeometry().size() - size();
            resize(QSize(toPixels(NormalOuterWidth), toPixels(NormalOuterHeight)) - frame);
        }
    } else {
        setWindowState(Qt::WindowMaximized);
        show();
        handleResize();
    }
    toolbar_->setFixedHeight(toPixels(ToolbarHeight));
    SizeAndPosition();
    started_ = true;
    return true;
}

void BookMain::SetupGeneral() {
    QDir().mkpath(state_.ProgramDir); // failures show up later, when a file is written
    QDir().mkpath(state_.BookDir);
    state_.TempFile = state_.ProgramDir + QStringLiteral("temp.tmp");
    state_.PrefFile = state_.ProgramDir + QStringLiteral("Book.prf");
    // Writes cut short by a kill or a full disk leave their unfinished files.
    RemoveLeftovers(state_);
}

bool BookMain::SetUpToolBar() {
    const int depth = colorDepth();
    prompts_.message(colorDepthMessage(depth));
    const auto files = pictureFilesFor(depth);
    for (const QString& f : files) {
        if (!FileIsReadable(state_.ProgramDir + f)) {
            prompts_.message(QStringLiteral("Some or all of the program's files are missing\r"
                                            "from the program directory, please reinstall."));
            return false;
        }
    }
    for (int i = 0; i < ToolButtonCount; ++i) {
        const ToolButtonDef& def = toolButtons()[i];
        // Read through the same door as every other file: a picture swapped for a pipe
        // or a device after the test above gives an empty button, never a hang.
        QPixmap picture;
        const FileBytes bytes = readRegularFile(state_.ProgramDir + files[i], MaxPictureBytes);
        if (bytes.status == ReadStatus::Ok) picture.loadFromData(bytes.bytes);
        pictures_[i] = picture;
        QAction* a = toolbar_->addAction(QIcon(picture), QString());
        a->setObjectName(def.key);
        a->setData(def.key);
        a->setToolTip(tooltipWithKey(static_cast<ToolButton>(i)));
        // Assistive tools name a picture button by its tooltip.
        if (QWidget* b = toolbar_->widgetForAction(a)) {
            b->setAccessibleName(def.tooltip);
            b->setObjectName(def.key + QStringLiteral("Button"));
        }
        connect(a, &QAction::triggered, this,
                [this, i] { Button_Click(static_cast<ToolButton>(i)); });
        buttons_[i] = a;
    }
    QCoreApplication::processEvents();
    return true;
}

void BookMain::toolbarClick(const QString& key) {
    for (int i = 0; i < ToolButtonCount; ++i)
        if (toolButtons()[i].key == key) Button_Click(static_cast<ToolButton>(i));
}

void BookMain::Button_Click(ToolButton button) {
    switch (button) {
    case OpenButton:
        OpenAndLoadABook();
        break;
    case CloseButton:
        CloseCurrentBook(false);
        break;
    case AddToListButton:
        AddItToTheList();
        break;
    case BookmarkButton:
        AddABookMark();
        break;
    case IndexButton:
        indexForm_->ShowIndex(indexFormCaption(windowTitle()));
        break;
    case ChangeFontButton:
        ChangeUserFont();
        break;
    case QuitButton:
        EndProgram();
        break;
    case ToolButtonCount:
        break;
    }
}

void BookMain::EnableButtons() {
    std::array<bool, ToolButtonCount> current{};
    for (int i = 0; i < ToolButtonCount; ++i)
        current[i] = buttons_[i] && buttons_[i]->isEnabled();
    const bool cutAnew = buttonsHeld_;
    if (buttonsHeld_) current[IndexButton] = indexBeforeHold_;
    buttonsHeld_ = false;
    const auto enabled = enabledButtons(state_, current, cutAnew);
    for (int i = 0; i < ToolButtonCount; ++i)
        if (buttons_[i]) buttons_[i]->setEnabled(enabled[i]);
    QCoreApplication::processEvents();
}

void BookMain::DisableButtons() {
    if (!buttonsHeld_)
        indexBeforeHold_ = buttons_[IndexButton] && buttons_[IndexButton]->isEnabled();
    buttonsHeld_ = true;
    for (QAction* a : buttons_)
        if (a) a->setEnabled(false);
    QCoreApplication::processEvents();
}

BookListForm* BookMain::bookListForm() {
    if (!bookListForm_) bookListForm_ = new BookListForm(*this);
    return bookListForm_;
}

void BookMain::setIndexButtonEnabled(bool enabled) {
    if (buttonsHeld_) { // comes on, if at all, when the hold ends
        indexBeforeHold_ = enabled;
        return;
    }
    if (buttons_[IndexButton]) buttons_[IndexButton]->setEnabled(enabled);
}

void BookMain::DisplayPages(int pageNumber) {
    spread_->DisplayPages(pageNumber);
}

void BookMain::SelectInPage(int pageNumber, int from, int to) {
    spread_->selectInPage(pageNumber, from, to);
}

void BookMain::ClearPageSelections() {
    spread_->clearSelections();
}

QRect BookMain::PageSelectionOnScreen() {
    return spread_->selectionOnScreen();
}

QRect BookMain::PageTextOnScreen(int pageNumber, int from, int to) {
    return spread_->textOnScreen(pageNumber, from, to);
}

void BookMain::Find() {
    findForm_->ShowFind();
}

void BookMain::FindNext() {
    if (state_.BookIsOpen) findForm_->FindNext();
}

void BookMain::FindPrevious() {
    if (state_.BookIsOpen) findForm_->FindPrevious();
}

void BookMain::ModifyUserInterface(UiChange changeWhat, const QString& incomingValue) {
    switch (changeWhat) {
    case UiChange::BookCaption: {
        const QString name = incomingValue == state_.CurrentBookPath
                                 ? bookCaptionName(incomingValue)
                                 : incomingValue;
        setWindowTitle(Caption + QStringLiteral(" - ") + name);
        indexForm_->FollowBook(indexFormCaption(windowTitle()));
        break;
    }
    case UiChange::PageCounter:
        spread_->setPageLabelText(incomingValue);
        break;
    case UiChange::NoBook:
        spread_->pageLabel()->hide();
        spread_->setPageLabelText(
            QStringLiteral("%1 of %2").arg(state_.CurrentPage).arg(state_.PageCount));
        spread_->hideGotoLabels();
        for (int i = 0; i < 3; ++i)
            spread_->page(i)->setText(QString());
        spread_->page(0)->setAccessibleName(QStringLiteral("Left page"));
        spread_->page(1)->setAccessibleName(QStringLiteral("Right page"));
        spread_->slider()->hide();
        spread_->turnPage(0)->hide();
        spread_->turnPage(1)->hide();
        setWindowTitle(Caption);
        indexForm_->FollowBook(QString());
        EnableButtons();
        break;
    }
}

void BookMain::CloseCurrentBook(bool dontAsk) {
    if (!dontAsk && !prompts_.ask(QStringLiteral("Close the current book?"))) return;
    keepStoppedPlace();
    stoppedBook_.clear();
    state_.PageCount = 0;
    // The page strings hold the book's text again: a closed book gives them back.
    std::vector<QString>().swap(state_.Pages);
    std::vector<qint64>().swap(state_.PageStarts);
    ++state_.PagesGeneration;
    state_.CurrentPage = 0;
    state_.BookIsOpen = false;
    state_.CurrentBookOwnTitle.clear();
    state_.CurrentBookOwnAuthor.clear();
    rtfPage_.setText(QString());
    headingsAside_.forget();
    contentsForm_->setContents({});
    followContents();
    pagination_->forgetKeptLayouts(); // the line starts of a closed book are of no more use
    findForm_->ForgetBook();
    findForm_->hide();
    highlights_->close();
    if (buttons_[CloseButton]) buttons_[CloseButton]->setEnabled(false);
    ModifyUserInterface(UiChange::NoBook, QString());
    followJoinLines();
    followOwnLook();
}

bool BookMain::EndProgram() {
    if (!prompts_.ask(QStringLiteral("Quit now?"))) return false;
    close();
    return true;
}

QString BookMain::displayFontName() const {
    return spread_->page(0)->font().family();
}
double BookMain::displayFontSize() const {
    return spread_->page(0)->font().pointSizeF();
}

void BookMain::SetDisplayFont(const QString& name, double size) {
    for (int i = 0; i < 3; ++i) {
        QFont f = spread_->page(i)->font();
        if (!name.isEmpty()) f.setFamily(name);
        if (size > 0) f.setPointSizeF(size);
        spread_->page(i)->setFont(f);
    }
}

void BookMain::closeEvent(QCloseEvent* e) {
    e->accept();
    shutDown();
}

void BookMain::shutDown() {
    if (shuttingDown_) return;
    shuttingDown_ = true;
    SaveCurrentLayout();
    SavePreferences();
    keepStoppedPlace();
    pagination_->stopLayoutWork(); // no thread may outlive the window
    waitForBackgroundWork();       // a book being read when the window was closed
    for (QString& p : state_.Pages)
        p.clear();
    endProcess();
}

void BookMain::mouseMoveEvent(QMouseEvent* e) {
    spread_->hideGotoLabels();
    QWidget::mouseMoveEvent(e);
}
