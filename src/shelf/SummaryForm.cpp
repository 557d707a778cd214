#include "shelf/SummaryForm.h"

#include "core/ReaderHost.h"
#include "core/ReaderState.h"
#include "platform/DesignFont.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "platform/Windows.h"
#include "shelf/PrefFiles.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

QLabel* label(QWidget* parent, const char* name, const char* caption, QRect place) {
    auto* l = new QLabel(QString::fromLatin1(caption), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAccessibleName(l->text());
    l->setGeometry(place);
    return l;
}

QLineEdit* lineBox(QWidget* parent, const char* name, const char* accessible, QRect place) {
    auto* t = new QLineEdit(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setAccessibleName(QString::fromLatin1(accessible));
    t->setGeometry(place);
    return t;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption, QRect place) {
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAccessibleName(b->text());
    b->setAutoDefault(false);
    b->setGeometry(place);
    return b;
}

} // namespace

SummaryForm::SummaryForm(ReaderHost& host, QWidget* owner)
    : QDialog(nullptr, FixedDialogFlags), host_(host), owner_(owner) {
    setObjectName(QStringLiteral("SummaryForm"));
    setWindowTitle(QStringLiteral("Notes on this Book"));
    setFont(designFont());

    Label1 = label(this, "Label1", "Title:", toPixels(120, 120, 735, 255));
    TitleText = lineBox(this, "TitleText", "Title", toPixels(120, 360, 5535, 285));
    Label2 = label(this, "Label2", "Author:", toPixels(120, 720, 735, 255));
    AuthorText = lineBox(this, "AuthorText", "Author", toPixels(120, 960, 5535, 285));
    Label3 = label(this, "Label3", "Notes:", toPixels(120, 1320, 735, 255));
    SelectionLabel = label(this, "SelectionLabel", "", toPixels(5160, 1320, 495, 375));
    SelectionLabel->hide();
    NoteText = new QPlainTextEdit(this);
    NoteText->setObjectName(QStringLiteral("NoteText"));
    NoteText->setAccessibleName(QStringLiteral("Notes"));
    NoteText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    NoteText->setTabChangesFocus(true);
    NoteText->setGeometry(toPixels(120, 1560, 5535, 3615));
    Label1->setBuddy(TitleText);
    Label2->setBuddy(AuthorText);
    Label3->setBuddy(NoteText);

    OKButton = button(this, "OKButton", "OK", toPixels(2520, 5400, 855, 495));
    SaveButton = button(this, "SaveButton", "Save", toPixels(4560, 5400, 855, 495));
    SaveButton->hide();
    OKButton->setDefault(true);

    BookmarkCheck = new QCheckBox(QStringLiteral("Clear Bookmark"), this);
    BookmarkCheck->setObjectName(QStringLiteral("BookmarkCheck"));
    BookmarkCheck->setAccessibleName(BookmarkCheck->text());
    BookmarkCheck->setGeometry(toPixels(360, 5520, 1695, 255));

    // The font record of the per-book file, carried through a save: below the visible area,
    // hidden and never edited.
    Label4 = label(this, "Label4", "Font:", toPixels(120, 6240, 495, 255));
    FontNameText = lineBox(this, "FontNameText", "Font", toPixels(600, 6240, 2655, 285));
    Label5 = label(this, "Label5", "Font Size:", toPixels(1680, 6600, 855, 255));
    Label5->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FontSizeText = lineBox(this, "FontSizeText", "Font Size", toPixels(2640, 6600, 615, 285));
    FontButton = button(this, "FontButton", "Change Font", toPixels(120, 6600, 1455, 255));
    for (QWidget* w : {static_cast<QWidget*>(Label4), static_cast<QWidget*>(FontNameText),
                       static_cast<QWidget*>(Label5), static_cast<QWidget*>(FontSizeText),
                       static_cast<QWidget*>(FontButton)})
        w->hide();
    FontNameText->setEnabled(false);
    FontSizeText->setEnabled(false);

    setFixedSize(toPixels(0, 0, 5775, 6030).size());

    for (QWidget* box : {static_cast<QWidget*>(TitleText), static_cast<QWidget*>(AuthorText),
                         static_cast<QWidget*>(NoteText)})
        box->installEventFilter(this);
    // An edit without a key (a paste or a drop with the mouse) changes the dialog too. Filling
    // and emptying the boxes happen while the dialog is hidden and do not count.
    auto edited = [this] {
        if (isVisible()) MarkChanged();
    };
    connect(TitleText, &QLineEdit::textEdited, this, edited);
    connect(AuthorText, &QLineEdit::textEdited, this, edited);
    connect(NoteText, &QPlainTextEdit::textChanged, this, edited);

    connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
    connect(SaveButton, &QPushButton::clicked, this, [this] { SaveButtonClick(); });
    connect(BookmarkCheck, &QCheckBox::toggled, this, [this] { BookmarkCheckClick(); });
    hide();
}

void SummaryForm::Fill(int arrayPosition, const BookSummary& summary) {
    SelectionLabel->setText(QString::number(arrayPosition));
    TitleText->setText(summary.title);
    AuthorText->setText(summary.author);
    FontNameText->setText(summary.fontName);
    FontSizeText->setText(summary.fontSize);
    // The check box is offered only for a book that has a bookmark.
    const bool none = summary.bookmark < 2;
    BookmarkCheck->setChecked(none);
    BookmarkCheck->setVisible(!none);
    NoteText->setPlainText(summary.notes);
    TitleText->setCursorPosition(0);
    AuthorText->setCursorPosition(0);
    TitleText->setFocus(Qt::OtherFocusReason);
}

// The title box has the focus when the dialog comes up. A dialog hands the focus to its box
// as if tabbed into, which selects the whole title; nothing stays selected, so that a first
// key never replaces the title.
void SummaryForm::setVisible(bool visible) {
    QDialog::setVisible(visible);
    if (visible) {
        TitleText->deselect();
        TitleText->setCursorPosition(0);
    }
}

void SummaryForm::MarkChanged() {
    if (changed_) return;
    changed_ = true;
    SaveButton->show();
    OKButton->setDefault(false);
    SaveButton->setDefault(true);
    OKButton->setText(QStringLiteral("Cancel"));
    OKButton->setAccessibleName(OKButton->text());
}

bool SummaryForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        (watched == TitleText || watched == AuthorText || watched == NoteText)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Tab moves on, and Enter in a one-line box presses the default button: neither
        // reaches the box as an edit.
        const bool moves = key == Qt::Key_Tab || key == Qt::Key_Backtab;
        const bool presses = watched != NoteText && (key == Qt::Key_Return || key == Qt::Key_Enter);
        if (!moves && !presses) MarkChanged();
    }
    return QDialog::eventFilter(watched, event);
}

void SummaryForm::BookmarkCheckClick() {
    // Setting the value while the dialog is being filled is no edit.
    if (!isVisible()) return;
    QCoreApplication::processEvents();
    MarkChanged();
    if (BookmarkCheck->isChecked()) tell(QStringLiteral("This will reset your bookmark."));
}

void SummaryForm::tell(const QString& text) {
    host_.prompts().message(text);
    // The message box belongs to the main window, which the window manager activates when
    // the box closes: the dialog takes the keyboard back.
    if (isVisible()) {
        raise();
        activateWindow();
    }
}

void SummaryForm::OKButtonClick() {
    hide();
    if (owner_) owner_->show();
    SaveButton->hide();
    TitleText->clear();
    AuthorText->clear();
    NoteText->clear();
    SaveButton->setDefault(false);
    OKButton->setDefault(true);
    OKButton->setText(QStringLiteral("OK"));
    OKButton->setAccessibleName(OKButton->text());
    changed_ = false;
}

void SummaryForm::SaveButtonClick() {
    ReaderState& s = host_.state();
    bool isNumber = false;
    const int i = SelectionLabel->text().toInt(&isNumber);
    if (!isNumber || i < 0 || i > s.LastBookIndex || static_cast<size_t>(i) >= s.Books.size()) {
        OKButtonClick();
        return;
    }
    BookEntry& entry = s.Books[static_cast<size_t>(i)];

    SummaryEdit edit;
    edit.title = singleLine(TitleText->text());
    edit.author = AuthorText->text();
    edit.fontName = FontNameText->text();
    edit.fontSize = FontSizeText->text();
    edit.notes = NoteText->toPlainText();
    edit.clearBookmark = BookmarkCheck->isChecked();

    // The per-book file first: when it cannot be written, the dialog stays open with
    // everything typed, and nothing else changes.
    const QString error = SaveBookSummary(s.ProgramDir, s.TempFile, entry, edit);
    if (!error.isEmpty()) {
        tell(error);
        return;
    }
    entry.BookTitle = edit.title;

    bool found = false;
    const QString listError = ReplaceBookEntry(s.PrefFile, s.TempFile, entry, &found);
    if (!listError.isEmpty())
        host_.prompts().message(listError);
    else if (!found)
        host_.prompts().message(
            QStringLiteral("The notes were saved, but this book's entry was not found in the "
                           "reading list.\rIts title on the bookshelf stays as it was."));

    // The caption is the open book's: only its own notes change it.
    if (s.BookIsOpen && s.BookIsListed && s.CurrentBookIndex == i) {
        const QString caption = entry.BookTitle.trimmed();
        host_.ModifyUserInterface(UiChange::BookCaption,
                                  caption.isEmpty() ? s.CurrentBookPath : caption);
    }
    OKButtonClick();
}

// Closing from the title bar and the Escape key count as OK: nothing is written.
void SummaryForm::closeEvent(QCloseEvent* event) {
    if (isVisible()) OKButtonClick();
    event->accept();
}

void SummaryForm::reject() {
    if (isVisible()) OKButtonClick();
}
