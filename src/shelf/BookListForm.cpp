#include "shelf/BookListForm.h"

#include "core/ReaderHost.h"
#include "core/ReaderState.h"
#include "platform/Files.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "platform/Windows.h"
#include "platform/WrappingButton.h"
#include "shelf/PrefFiles.h"
#include "shelf/SummaryForm.h"
#include "shelf/SummaryNotes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFocusEvent>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include <utility>

namespace {

const char* const ButtonCaptions[5] = {"Open", "Summary Information", "Browse Drive",
                                       "Unlist a Book", "Cancel"};
const int ButtonLefts[5] = {240, 1560, 2880, 4200, 5520};

// The longest title the list is given to show. Much longer than the list is wide, so that
// the list itself cuts it with an ellipsis at any width, and short enough that a repaint
// never lays out a title of megabytes.
constexpr qsizetype MaxShownTitle = 400;

QString shownTitle(const QString& title) {
    QString shown = trimBlanks(title);
    if (shown.size() <= MaxShownTitle) return shown;
    qsizetype cut = MaxShownTitle;
    if (shown[cut - 1].isHighSurrogate()) --cut; // never half a character
    return shown.left(cut) + QChar(0x2026);
}

} // namespace

// The dialog is a window of its own, kept above the main window through its transient
// parent: as a child of the main window it would be disabled with it while on show.
BookListForm::BookListForm(ReaderHost& host) : QDialog(nullptr, FixedDialogFlags), host_(host) {
    setObjectName(QStringLiteral("BookListForm"));
    setWindowTitle(QStringLiteral("Bookshelf"));

    BookList = new QListWidget(this);
    BookList->setObjectName(QStringLiteral("BookList"));
    BookList->setAccessibleName(QStringLiteral("Reading list"));
    BookList->setSelectionMode(QAbstractItemView::SingleSelection);
    BookList->setSortingEnabled(false);
    BookList->setTextElideMode(Qt::ElideRight); // a long title ends in an ellipsis
    connect(BookList, &QListWidget::itemSelectionChanged, this, [this] {
        if (selectedEntry() >= 0) BookListClick();
    });
    connect(BookList, &QListWidget::itemClicked, this, [this] { BookListClick(); });
    connect(BookList, &QListWidget::itemDoubleClicked, this, [this] { BookListDblClick(); });

    for (int i = 0; i < 5; ++i) {
        QPushButton* b = new WrappingButton(QString::fromLatin1(ButtonCaptions[i]), this);
        b->setObjectName(QStringLiteral("TitleButton%1").arg(i));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, i] { TitleButtonClick(i); });
        TitleButton[static_cast<size_t>(i)] = b;
    }
    TitleButton[4]->setDefault(true);

    // The layout in twips; a caption too long for its button wraps inside it.
    setFixedSize(toPixels(6735), toPixels(6495));
    BookList->setGeometry(0, 0, toPixels(6735), toPixels(5715));
    for (int i = 0; i < 5; ++i)
        TitleButton[static_cast<size_t>(i)]->setGeometry(toPixels(ButtonLefts[i]), toPixels(5880),
                                                         toPixels(975), toPixels(495));
    hide();
}

BookListForm::~BookListForm() = default;

int BookListForm::selectedEntry() const {
    const QList<QListWidgetItem*> items = BookList->selectedItems();
    if (items.isEmpty()) return -1;
    const int row = BookList->row(items.first());
    const ReaderState& s = host_.state();
    if (row < 0 || row > s.LastBookIndex || static_cast<size_t>(row) >= s.Books.size()) return -1;
    return row;
}

void BookListForm::showMainWindow() {
    if (QWidget* w = host_.mainWindow()) w->show();
}

int BookListForm::LoadBookListForm() {
    ReaderState& s = host_.state();
    BookListLoad load = LoadBookList(s.PrefFile, s.TempFile);
    if (load.unreadable) {
        // Said once a run; the list on disk stays as it is.
        if (!s.PrefFileUnreadable) host_.prompts().message(prefFileUnreadableMessage(load.error));
        s.PrefFileUnreadable = true;
    } else if (!load.error.isEmpty()) {
        host_.prompts().message(load.error);
    }
    s.Books = std::move(load.entries);
    return static_cast<int>(s.Books.size());
}

ShelfChoice BookListForm::OfferBookList() {
    ReaderState& s = host_.state();
    // The outcome of an earlier showing never counts for this one.
    choice_ = ShelfChoice{};
    s.LastBookIndex = LoadBookListForm() - 1;

    TitleButton[4]->setText(QStringLiteral("Cancel"));
    TitleButton[0]->setEnabled(false);
    TitleButton[1]->setEnabled(false);
    TitleButton[3]->setEnabled(false);
    TitleButton[2]->setEnabled(true);
    TitleButton[4]->setEnabled(true);

    BookList->clear();
    for (int i = 0; i <= s.LastBookIndex; ++i)
        BookList->addItem(shownTitle(s.Books[static_cast<size_t>(i)].BookTitle));

    QWidget* main = host_.mainWindow();
    runModal(this, main);
    if (main) {
        main->setEnabled(true);
        main->show();
        main->activateWindow();
        main->setFocus();
    }

    return std::exchange(choice_, ShelfChoice{});
}

void BookListForm::BookListClick() {
    TitleButton[0]->setEnabled(true);
    TitleButton[1]->setEnabled(true);
    TitleButton[3]->setEnabled(true);
    TitleButton[4]->setDefault(false);
    TitleButton[0]->setDefault(true);
}

void BookListForm::BookListDblClick() {
    if (selectedEntry() >= 0) OpeningAFile();
}

void BookListForm::TitleButtonClick(int index) {
    TitleButton[4]->setText(QStringLiteral("Close"));
    switch (index) {
    case 0:
        OpeningAFile();
        break;
    case 1: {
        const int i = selectedEntry();
        if (i >= 0) ViewSummaryInfo(i);
        break;
    }
    case 2:
        GetNewFileName();
        break;
    case 3:
        UnlistSelection();
        host_.EnableButtons();
        break;
    case 4:
        choice_ = ShelfChoice{};
        hide();
        host_.EnableButtons();
        break;
    default:
        break;
    }
}

void BookListForm::OpeningAFile() {
    ReaderState& s = host_.state();
    const int i = selectedEntry();
    if (i < 0) return;
    const QString path = s.Books[static_cast<size_t>(i)].BookPath;
    if (!FileIsReadable(path)) {
        if (host_.prompts().ask(QStringLiteral("The file ") + path +
                                QStringLiteral(" seems to be missing.\rShall I delete it?")))
            TitleButtonClick(3);
        return;
    }
    choice_ = ShelfChoice{path, i};
    hide();
    showMainWindow();
}

bool BookListForm::GetNewFileName() {
    // The file dialog belongs to the main window, which takes the focus back when it closes;
    // the bookshelf is still the window the reader works in (a second Escape closes it).
    QPointer<QWidget> before = focusWidget();
    const QString chosen = host_.prompts().openFile(BrowseFileFilter);
    if (chosen.isEmpty()) {
        takeFocusBack(before);
        return false;
    }
    if (!FileIsReadable(chosen)) {
        host_.prompts().message(QStringLiteral("Can't find the specified file."));
        takeFocusBack(before);
        return false;
    }
    choice_ = ShelfChoice{chosen, -1};
    hide();
    return true;
}

void BookListForm::takeFocusBack(QWidget* before) {
    if (!isVisible()) return;
    raise();
    activateWindow();
    if (before && before->isEnabled() && before->isVisible())
        before->setFocus();
    else
        BookList->setFocus();
}

void BookListForm::UnlistSelection() {
    ReaderState& s = host_.state();
    const int i = selectedEntry();
    if (i < 0) return;
    if (!host_.prompts().ask(QStringLiteral("All notes amd memos for this file will be lost\r"
                                            "but not the file itself... continue?")))
        return;

    // Book.prf first: when it cannot be rewritten, nothing else changes either.
    std::vector<BookEntry> remaining(s.Books.begin(), s.Books.begin() + s.LastBookIndex + 1);
    const BookEntry removed = remaining[static_cast<size_t>(i)];
    remaining.erase(remaining.begin() + i);
    const QString error = SaveBookList(s.PrefFile, s.TempFile, remaining);
    if (!error.isEmpty()) {
        host_.prompts().message(error);
        return;
    }

    // The per-book file goes, unless another entry still names the same file.
    bool shared = false;
    for (const BookEntry& e : remaining)
        if (e.BookPrefName.compare(removed.BookPrefName, Qt::CaseInsensitive) == 0) shared = true;
    const QString prefPath = perBookFilePath(s.ProgramDir, removed.BookPrefName);
    if (!shared && FileIsReadable(prefPath)) QFile::remove(prefPath);

    s.Books = std::move(remaining);
    s.LastBookIndex -= 1;
    // The open book keeps its own entry: a later one moves down with the list, and the
    // open book itself becomes an unlisted book, so nothing is saved for it any more.
    if (s.BookIsListed) {
        if (s.CurrentBookIndex == i)
            s.BookIsListed = false;
        else if (s.CurrentBookIndex > i)
            s.CurrentBookIndex -= 1;
    }

    delete BookList->takeItem(i);
    BookList->clearSelection();
    BookList->setCurrentRow(-1);
    TitleButton[0]->setEnabled(false);
    TitleButton[1]->setEnabled(false);
    TitleButton[3]->setEnabled(false);
}

void BookListForm::ViewSummaryInfo(int arrayPosition) {
    ReaderState& s = host_.state();
    if (arrayPosition < 0 || arrayPosition > s.LastBookIndex ||
        static_cast<size_t>(arrayPosition) >= s.Books.size())
        return;
    if (!summaryForm_) summaryForm_ = std::make_unique<SummaryForm>(host_, this);
    SummaryForm* form = summaryForm_.get();
    const BookEntry& entry = s.Books[static_cast<size_t>(arrayPosition)];
    form->Fill(arrayPosition, ReadBookSummary(perBookFilePath(s.ProgramDir, entry.BookPrefName)));

    // The focus goes back to the control that held it (the Summary Information button as
    // a rule): one of the controls, never the window itself, whose loss of focus would
    // end the bookshelf.
    QPointer<QWidget> before = focusWidget();
    runModal(form, this);
    takeFocusBack(before);
}

void BookListForm::FormLostFocus() {
    choice_ = ShelfChoice{};
    hide();
    showMainWindow();
}

void BookListForm::focusOutEvent(QFocusEvent* event) {
    QDialog::focusOutEvent(event);
    // Only the window's own focus counts, and only while it is on show: focus moving to one
    // of its controls, or going away because the dialog hides itself, is no loss.
    if (!isVisible()) return;
    QWidget* now = QApplication::focusWidget();
    if (now && now != this && isAncestorOf(now)) return;
    FormLostFocus();
}

// Closing from the title bar and the Escape key count as Cancel.
void BookListForm::closeEvent(QCloseEvent* event) {
    if (isVisible()) TitleButtonClick(4);
    event->accept();
}

void BookListForm::reject() {
    if (isVisible()) TitleButtonClick(4);
}
