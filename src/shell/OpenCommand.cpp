// The open command, step by step: the bookshelf, the kind of book and its conversion, the
// import, the load, the pages and the index. Each step of open/ hands back its outcome, and
// the window acts on it here.
#include "contents/ContentsForm.h"
#include "contents/Headings.h"
#include "core/ReaderState.h"
#include "find/FindForm.h"
#include "formats/BookFormats.h"
#include "formats/MarkupConversion.h"
#include "index/IndexForm.h"
#include "open/MoveCopyForm.h"
#include "open/OpenPipeline.h"
#include "open/OutsideBook.h"
#include "open/PathRoutines.h"
#include "pages/Bookmark.h"
#include "pages/PaginationRun.h"
#include "platform/Files.h"
#include "platform/Prompts.h"
#include "platform/Windows.h"
#include "shelf/BookListForm.h"
#include "shell/BookMain.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <utility>

namespace {
// Marks the open command as running for as long as it lives.
struct Opening {
    explicit Opening(bool& flag) : flag_(flag), was_(std::exchange(flag, true)) {}
    ~Opening() { flag_ = was_; }
    Opening(const Opening&) = delete;
    Opening& operator=(const Opening&) = delete;
    bool& flag_;
    bool was_;
};
} // namespace

void BookMain::OpenAndLoadABook() {
    const Opening opening(opening_);
    const ShelfChoice chosen = bookListForm()->OfferBookList();
    if (chosen.chosen()) LoadChosenBook(chosen.path, chosen.listedEntry);
}

void BookMain::LoadChosenBook(const QString& path, int listedEntry) {
    const Opening opening(opening_);

    // A book of a kind that is converted (markup, EPUB, FictionBook, Kindle) is turned into a
    // text file in the book directory, which is then opened in its place. A book that cannot
    // be converted writes nothing there, and the book on show stays on show.
    const QString status = ConversionStatus(path);
    if (!status.isEmpty()) UpdateProcessLabel(status);
    const BookToLoad book = PrepareBook(path, state_.BookDir, state_.BookFileType);
    if (book.tooLong) prompts_.message(MarkupTooLongMessage);
    if (!book.error.isEmpty()) {
        UpdateProcessLabel(QString());
        prompts_.message(ConversionFailureMessage(path, book.error));
        return;
    }

    // From here the chosen book takes the place of the one on show.
    CloseCurrentBook(true);
    state_.BookIsListed = listedEntry >= 0;
    if (state_.BookIsListed) state_.CurrentBookIndex = listedEntry;
    state_.BookIsOpen = true;
    state_.BookFileType = book.type;
    state_.CurrentBookOwnTitle = book.title;
    state_.CurrentBookOwnAuthor = book.author;
    state_.CurrentBookPath = book.path;
    const BookFormat* format = BookFormatForExtension(GetFileExtension(path));
    const bool markup = format && format->converter && format->converter->convert == ConvertFromHTML;
    markupSource_ = markup ? path : QString();
    // A converted text of a kind with its own look, or a text file (a listed converted
    // book), shows its look unless the reader chose otherwise; RTF and markup books do not.
    ownLookByDefault_ = format ? format->ownLookByDefault ||
                                     (!format->converter && format->loadType == BookLoadType::PlainText)
                               : state_.BookFileType == BookLoadType::PlainText;

    // A book from outside the book directory may be moved or copied there first.
    ImportResult imported{Imported::Left, book.path, QString(), QString()};
    if (!state_.BookIsListed) {
        imported = OfferCopyMove(book.path, state_.BookDir, this, prompts_);
        state_.CurrentBookPath = imported.path;
        if (imported.done != Imported::Left)
            prompts_.message(ImportedMessage(imported, state_.BookDir));
    }

    setBusyPointer(true);
    UpdateProcessLabel(QStringLiteral("Opening Book"));
    if (!SuccessfullyOpenedFile(state_.CurrentBookPath, state_.BookFileType)) {
        setBusyPointer(false);
        const FailedLoad failed = AfterFailedLoad(book.path, imported, rtfPage_.lastError());
        state_.CurrentBookPath = failed.path;
        abandonBook(failed.message);
        return;
    }
    DisableButtons();
    indexForm_->ClearLists();
    findForm_->ForgetBook();
    ModifyUserInterface(UiChange::BookCaption, OpenBookCaption(state_));
    UpdateProcessLabel(QStringLiteral("Formatting pages"));
    LoadPageArray();
    if (state_.BookIsListed) {
        state_.OpenedUnlisted = false;
        UpdateProcessLabel(QStringLiteral("Loading index"));
        indexForm_->LoadPreviousIndex();
        if (state_.PageCount > 2) setIndexButtonEnabled(true);
    } else {
        state_.OpenedUnlisted = true;
    }
    setBusyPointer(false);
    UpdateProcessLabel(QString());
}

// The book that was open has been closed for the chosen one: with the chosen one failed, no
// book is open and no command may act on one. The index entries of the book that was open go
// too, so that none of its words is ever stored for another book.
void BookMain::abandonBook(const QString& message) {
    CloseCurrentBook(true);
    indexForm_->ClearLists();
    state_.BookIsOpen = false;
    state_.BookIsListed = false;
    UpdateProcessLabel(QString());
    EnableButtons();
    prompts_.message(message);
}

bool BookMain::SuccessfullyOpenedFile(const QString& path, BookLoadType fileType) {
    QCoreApplication::processEvents();
    // A big book takes a while to read and decode, and its headings a while to find: the
    // window stays alive meanwhile. The headings are found in the text as loaded, before a
    // short one loses its blank lines. Those of a big book are found while its pages are
    // cut, unless the cut keeps headings with their text and so needs them first.
    headingsAside_.forget();
    const bool headingsFirst = settings_.keepHeadingsWithText();
    const auto aside = [headingsFirst](const QString& text) {
        return !headingsFirst && text.size() >= HeadingsAside::BigText;
    };
    RichTextControl::Reading reading;
    std::vector<ContentsEntry> contents;
    runWhileEventsRun([&] {
        reading = RichTextControl::readFile(path, fileType);
        if (reading.text && !aside(*reading.text)) contents = contentsOfBook(path, *reading.text);
    });
    if (!rtfPage_.take(std::move(reading))) {
        // Nothing of the book that was open before may be cut again as this one.
        rtfPage_.setText(QString());
        state_.BookIsOpen = false;
        contentsForm_->setContents({});
        followContents();
        return false;
    }
    state_.BookIsOpen = true;
    contentsForm_->setContents(std::move(contents));
    if (aside(rtfPage_.text())) {
        headingsAside_.start(path, rtfPage_.text());
        headingsWait_->start();
    }
    followContents();
    return true;
}

void BookMain::LoadPageArray() {
    stoppedBook_ = listedBookPath();
    pagination_->setJoinLines(state_.BookFileType == BookLoadType::PlainText &&
                              settings_.joinLines(state_.CurrentBookPath));
    pagination_->setOwnLook(ownLookOfBook());
    pagination_->LoadPageArray(openPlaceTarget());
}

void BookMain::UpdateProcessLabel(const QString& text) {
    processLabel_->setText(text);
}

void BookMain::setBusyPointer(bool busy) {
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

bool BookMain::openBusy() const {
    return opening_ || pagination_->isRunning() || QApplication::activeModalWidget() != nullptr ||
           (bookListForm_ && bookListForm_->isVisible()) || !started_ || shuttingDown_;
}

void BookMain::openWaitingBook() {
    if (waitingBook_.isEmpty() || shuttingDown_) return;
    if (openBusy()) {
        QTimer::singleShot(200, this, [this] { openWaitingBook(); });
        return;
    }
    const QString path = std::exchange(waitingBook_, QString());
    OpenBookFromOutside(path);
}

void BookMain::OpenBookFromOutside(const QString& path) {
    if (openBusy()) {
        // Never a second open inside the first: the latest book handed over waits.
        const bool timerRuns = !waitingBook_.isEmpty();
        waitingBook_ = path;
        if (!timerRuns) QTimer::singleShot(200, this, [this] { openWaitingBook(); });
        return;
    }
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QString refusal = OutsideBookRefusal(absolute);
    if (!refusal.isEmpty()) {
        prompts_.message(refusal);
        return;
    }
    // The reading list as the bookshelf reads it when it opens.
    state_.LastBookIndex = bookListForm()->LoadBookListForm() - 1;
    const int listed = ListedEntryFor(state_.Books, state_.BookDir, absolute);
    if (listed >= 0 && FileIsReadable(state_.Books[static_cast<size_t>(listed)].BookPath))
        LoadChosenBook(state_.Books[static_cast<size_t>(listed)].BookPath, listed);
    else
        LoadChosenBook(absolute);
}

namespace {
// The local files a drag carries, in order.
QStringList droppedFiles(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) files << url.toLocalFile();
    return files;
}
} // namespace

void BookMain::dragEnterEvent(QDragEnterEvent* e) {
    // Links and text are taken too, so that the reader is told why they do not open.
    const QMimeData* data = e->mimeData();
    if (data && (data->hasUrls() || data->hasText())) e->acceptProposedAction();
}

void BookMain::dropEvent(QDropEvent* e) {
    const QStringList files = droppedFiles(e->mimeData());
    if (files.isEmpty()) {
        e->ignore();
        prompts_.message(QStringLiteral("Only a book file can be dropped here."));
        return;
    }
    e->acceptProposedAction();
    // The drop ends before the book opens: the open may ask questions of its own.
    const QString& first = files.first(); // the lambda keeps a copy
    const qsizetype count = files.size();
    QTimer::singleShot(0, this, [this, first, count] {
        if (count > 1)
            prompts_.message(QStringLiteral("%1 files were dropped; only the first is opened:\r%2")
                                 .arg(count)
                                 .arg(first));
        OpenBookFromOutside(first);
    });
}

void BookMain::TakeHandedBook(const QString& book) {
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
    if (!book.isEmpty()) OpenBookFromOutside(book);
}
