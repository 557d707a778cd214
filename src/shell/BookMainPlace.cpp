// Keeping the reader's place: the bookmark's text position beside the per-book file's
// bookmark line, the spread a listed book was left at, and the place kept over a new page
// size. All of it lives in the settings file; the per-book files keep exactly their lines.
#include "core/ReaderState.h"
#include "find/FindForm.h"
#include "formats/MarkupConversion.h"
#include "open/OpenPipeline.h"
#include "open/Reconversion.h"
#include "pages/Bookmark.h"
#include "pages/PaginationRun.h"
#include "pages/Paginator.h"
#include "pages/SpreadView.h"
#include "platform/Prompts.h"
#include "shell/BookMain.h"

#include <QAction>
#include <QMenu>

QString BookMain::listedBookPath() const {
    const BookEntry* entry = CurrentBookEntry(state_);
    return state_.BookIsListed && entry ? entry->BookPath : QString();
}

// The bookmark, and its text position while the per-book file still holds the value it was
// kept with; otherwise the bookmark alone, which holds only at the size it was placed at.
PlaceTarget BookMain::bookmarkPlaceTarget() const {
    PlaceTarget target{BookmarkTarget(state_)};
    if (target.bookmark <= 0) return target;
    const auto kept = settings_.bookmarkPlace(listedBookPath());
    if (kept && static_cast<double>(kept->bookmark) == target.bookmark)
        target.textPosition = kept->position;
    return target;
}

PlaceTarget BookMain::openPlaceTarget() const {
    if (settings_.reopenWhereStopped()) {
        if (const auto stopped = settings_.stoppedPlace(listedBookPath()))
            return PlaceTarget{0, *stopped};
    }
    return bookmarkPlaceTarget();
}

// The place to keep over a new page size: the first character on show, when the reader
// asked for it and a spread is on show.
PlaceTarget BookMain::newSizePlaceTarget() const {
    if (settings_.keepPlaceOnResize()) {
        const qint64 position = TextPositionOfSpread(state_);
        if (position >= 0) return PlaceTarget{0, position};
    }
    return bookmarkPlaceTarget();
}

void BookMain::keepBookmarkPlace() {
    const QString book = listedBookPath();
    const qint64 position = TextPositionOfSpread(state_);
    if (book.isEmpty() || position < 0) return;
    const BookmarkPlace place{BookmarkOfSpread(state_), position};
    if (settings_.bookmarkPlace(book) == place) return;
    settings_.setBookmarkPlace(book, place);
    SaveSettings();
}

void BookMain::keepStoppedPlace() {
    if (!settings_.reopenWhereStopped() || stoppedBook_.isEmpty() || !state_.BookIsOpen) return;
    const qint64 position = TextPositionOfSpread(state_);
    if (position < 0 || settings_.stoppedPlace(stoppedBook_) == position) return;
    settings_.setStoppedPlace(stoppedBook_, position);
    SaveSettings();
}

void BookMain::SetReopenWhereStopped(bool on) {
    if (reopenAction_) reopenAction_->setChecked(on);
    if (settings_.reopenWhereStopped() == on) return;
    settings_.setReopenWhereStopped(on);
    if (!on) settings_.forgetStoppedPlaces(); // they would be stale when it is turned on again
    SaveSettings();
}

void BookMain::SetKeepPlaceOnResize(bool on) {
    if (keepPlaceAction_) keepPlaceAction_->setChecked(on);
    if (settings_.keepPlaceOnResize() == on) return;
    settings_.setKeepPlaceOnResize(on);
    SaveSettings();
}

bool BookMain::canJoinLines() const {
    return state_.BookIsOpen && state_.BookFileType == BookLoadType::PlainText &&
           !pagination_->isRunning();
}

// Joining changes no character's position: the book is cut anew and the text that was first
// on show stays on show.
void BookMain::SetJoinLines(bool on) {
    if (!canJoinLines()) {
        if (joinLinesAction_) joinLinesAction_->setChecked(pagination_->joinLines());
        return;
    }
    if (joinLinesAction_) joinLinesAction_->setChecked(on);
    if (settings_.joinLines(state_.CurrentBookPath) != on) {
        settings_.setJoinLines(state_.CurrentBookPath, on);
        SaveSettings();
    }
    if (pagination_->joinLines() == on) return;
    pagination_->setJoinLines(on);
    const qint64 position = TextPositionOfSpread(state_);
    pagination_->LoadPageArray(position >= 0 ? PlaceTarget{0, position} : PlaceTarget{});
}

void BookMain::followJoinLines() {
    if (!joinLinesAction_) return;
    joinLinesAction_->setEnabled(canJoinLines());
    joinLinesAction_->setChecked(state_.BookIsOpen && pagination_->joinLines());
}

bool BookMain::ownLookOfBook() const {
    return settings_.ownLook(state_.CurrentBookPath).value_or(ownLookByDefault_);
}

// The look moves no character: the book is cut anew and the text that was first on show
// stays on show.
void BookMain::SetOwnLook(bool on) {
    QAction* action = commandAction(ReaderCommand::OwnLook);
    if (!state_.BookIsOpen || pagination_->isRunning()) {
        if (action) action->setChecked(state_.BookIsOpen && pagination_->ownLook());
        return;
    }
    if (action) action->setChecked(on);
    if (ownLookOfBook() != on || settings_.ownLook(state_.CurrentBookPath)) {
        settings_.setOwnLook(state_.CurrentBookPath, on);
        SaveSettings();
    }
    if (pagination_->ownLook() == on) return;
    pagination_->setOwnLook(on);
    recutKeepingPlace();
}

void BookMain::followOwnLook() {
    QAction* action = commandAction(ReaderCommand::OwnLook);
    if (!action) return;
    action->setEnabled(state_.BookIsOpen && !pagination_->isRunning());
    action->setChecked(state_.BookIsOpen && pagination_->ownLook());
}

// The book's own look in the page menu itself; the other reading choices in a submenu, so that
// the page menu fits a small screen in one column.
void BookMain::SetUpPlaceMenu() {
    pageMenu_->addAction(commandAction(ReaderCommand::OwnLook));
    connect(pageMenu_, &QMenu::aboutToShow, this, &BookMain::followOwnLook);
    connect(pagination_, &PaginationRun::cutEnded, this, &BookMain::followOwnLook);
    QMenu* choices = pageMenu_->addMenu(QStringLiteral("Reading choices"));
    choices->setObjectName(QStringLiteral("ReadingChoicesMenu"));
    joinLinesAction_ =
        choices->addAction(QStringLiteral("Join broken lines (changes page numbers)"));
    joinLinesAction_->setObjectName(QStringLiteral("JoinLinesAction"));
    joinLinesAction_->setCheckable(true);
    joinLinesAction_->setEnabled(false);
    connect(joinLinesAction_, &QAction::triggered, this, &BookMain::SetJoinLines);
    connect(pageMenu_, &QMenu::aboutToShow, this, &BookMain::followJoinLines);
    connect(pagination_, &PaginationRun::cutEnded, this, &BookMain::followJoinLines);
    reopenAction_ = choices->addAction(QStringLiteral("Reopen listed books where I stopped"));
    reopenAction_->setObjectName(QStringLiteral("ReopenWhereStoppedAction"));
    reopenAction_->setCheckable(true);
    reopenAction_->setChecked(settings_.reopenWhereStopped());
    connect(reopenAction_, &QAction::triggered, this, &BookMain::SetReopenWhereStopped);
    keepPlaceAction_ =
        choices->addAction(QStringLiteral("Keep my place when the page size changes"));
    keepPlaceAction_->setObjectName(QStringLiteral("KeepPlaceAction"));
    keepPlaceAction_->setCheckable(true);
    keepPlaceAction_->setChecked(settings_.keepPlaceOnResize());
    connect(keepPlaceAction_, &QAction::triggered, this, &BookMain::SetKeepPlaceOnResize);
    choices->addAction(commandAction(ReaderCommand::WebPageMarkup));
}

void BookMain::SetWebPageMarkup(bool on) {
    if (QAction* a = commandAction(ReaderCommand::WebPageMarkup)) a->setChecked(on);
    const MarkupReading reading = on ? MarkupReading::WebPage : MarkupReading::TagRule;
    if (settings_.webPageMarkup() != on) {
        settings_.setWebPageMarkup(on);
        SaveSettings();
    }
    if (markupReading() == reading) return;
    setMarkupReading(reading);
    reconvertMarkupBook();
}

// The open markup book is converted again the way now chosen and loaded in place of the text
// on show; the pages are cut anew from the place that was on show, found in the new text. A
// conversion that fails leaves the text file and the pages as they were.
void BookMain::reconvertMarkupBook() {
    if (!state_.BookIsOpen || markupSource_.isEmpty() || opening_ || pagination_->isRunning())
        return;
    const QString oldText = paginationSource(rtfPage_.text());
    const qint64 oldPosition = std::max<qint64>(TextPositionOfSpread(state_), 0);
    setBusyPointer(true);
    UpdateProcessLabel(ConversionStatus(markupSource_));
    const BookToLoad book = PrepareBook(markupSource_, state_.BookDir, state_.BookFileType);
    if (!book.error.isEmpty()) {
        setBusyPointer(false);
        UpdateProcessLabel(QString());
        prompts_.message(ConversionFailureMessage(markupSource_, book.error));
        return;
    }
    if (book.tooLong) prompts_.message(MarkupTooLongMessage);
    UpdateProcessLabel(QStringLiteral("Opening Book"));
    if (!SuccessfullyOpenedFile(book.path, book.type)) {
        setBusyPointer(false);
        abandonBook(bookNotOpenedMessage(book.path, rtfPage_.lastError()));
        return;
    }
    state_.CurrentBookPath = book.path;
    const qint64 position = PlaceInNewText(oldText, oldPosition, paginationSource(rtfPage_.text()));
    findForm_->ForgetBook();
    UpdateProcessLabel(QStringLiteral("Formatting pages"));
    pagination_->LoadPageArray(PlaceTarget{0, position});
    setBusyPointer(false);
    UpdateProcessLabel(QString());
}
