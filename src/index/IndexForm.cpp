#include "index/IndexForm.h"

#include "core/ReaderHost.h"
#include "core/ReaderState.h"
#include "index/IndexEntries.h"
#include "platform/Files.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "platform/Windows.h"
#include "shelf/PrefFiles.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>

namespace {
const char* const Captions[6] = {
    "Add", "Remove Selection", "Remove All", "Update Selection", "Update All", "Close"};

// The caption laid out on as many lines as the button's width needs, broken at spaces.
QString wrappedCaption(const QString& caption, const QFontMetrics& fm, int width) {
    QString out, line;
    for (const QString& word : caption.split(QLatin1Char(' '))) {
        const QString tried = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && fm.horizontalAdvance(tried) > width) {
            out += line + QLatin1Char('\n');
            line = word;
        } else {
            line = tried;
        }
    }
    return out + line;
}

const QString NoBookCaption = QStringLiteral("Index");
constexpr int StampRole = Qt::UserRole + 1;
} // namespace

// Holds the window's commands off for the length of one walk, and runs a refresh that was
// asked for meanwhile once it ends.
class IndexWalk {
  public:
    explicit IndexWalk(IndexForm& f) : f_(f) {
        f_.walking_ = true;
        f_.applyCommandStates();
    }
    ~IndexWalk() {
        f_.walking_ = false;
        f_.applyCommandStates();
        if (f_.refreshAgain_ && f_.indexList_->count() > 0 && f_.pagesUsable()) f_.UpdateAllWords();
        f_.refreshAgain_ = false;
    }
    IndexWalk(const IndexWalk&) = delete;
    IndexWalk& operator=(const IndexWalk&) = delete;

  private:
    IndexForm& f_;
};

// A window of the dialog kind, so that the window manager keeps it above the window that
// owns it; shown without being modal.
IndexForm::IndexForm(ReaderHost& host, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      host_(host) {
    setObjectName(QStringLiteral("IndexForm"));
    setWindowTitle(NoBookCaption);
    resize(toPixels(6615), toPixels(6030));
    // Sizable, but never smaller than drawn: the controls keep their places, so a smaller
    // window would cut the buttons and the page list off.
    setMinimumSize(toPixels(6615), toPixels(6030));

    label2_ = new QLabel(QStringLiteral("Index Entries:"), this);
    label2_->setObjectName(QStringLiteral("Label2"));
    label2_->setAlignment(Qt::AlignCenter);

    indexList_ = new QListWidget(this);
    indexList_->setObjectName(QStringLiteral("IndexList"));
    indexList_->setAccessibleName(QStringLiteral("Index Entries:"));

    label1_ = new QLabel(QStringLiteral("Go to:"), this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setAlignment(Qt::AlignCenter);

    pageList_ = new QListWidget(this);
    pageList_->setObjectName(QStringLiteral("PageList"));
    pageList_->setAccessibleName(QStringLiteral("Go to:"));

    for (int i = 0; i < 6; ++i) {
        auto* b = new QPushButton(this);
        const QString caption = QString::fromLatin1(Captions[i]);
        b->setObjectName(QStringLiteral("Command%1").arg(i));
        b->setAccessibleName(caption);
        b->setToolTip(caption);
        b->setGeometry(toPixels(120 + 1080 * i, 5400, 975, 495));
        b->setText(wrappedCaption(caption, b->fontMetrics(), b->width() - 8));
        connect(b, &QPushButton::clicked, this, [this, i] { Command_Click(i); });
        commands_[static_cast<size_t>(i)] = b;
    }
    applyCommandStates();
    placeLists();

    connect(indexList_, &QListWidget::itemClicked, this, [this] { IndexList_Click(); });
    connect(indexList_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) IndexList_Click();
    });
    connect(pageList_, &QListWidget::itemDoubleClicked, this, [this] { PageList_DblClick(); });
}

bool IndexForm::pagesUsable() const {
    const ReaderState& s = host_.state();
    return s.BookIsOpen && s.PageCount > 0;
}

void IndexForm::setSelectionCommands(bool enabled) {
    selectionCommands_ = enabled;
    applyCommandStates();
}

// Close is always there; the others only while a book is open and no walk runs.
void IndexForm::applyCommandStates() {
    const bool bookOpen = host_.state().BookIsOpen;
    for (int i = 0; i < 5; ++i) {
        const bool wanted = (i == 1 || i == 3) ? selectionCommands_ : true;
        commands_[static_cast<size_t>(i)]->setEnabled(wanted && bookOpen && !walking_);
    }
}

// ---- The lists ----------------------------------------------------------------------------

void IndexForm::selectEntry(int row) {
    {
        const QSignalBlocker block(indexList_);
        indexList_->setCurrentRow(row);
    }
    IndexList_Click();
}

// The page list shows the pages of the entry that was selected last, which is the one a
// removal takes away: the list goes with it rather than show pages no entry has.
void IndexForm::removeEntry(int row) {
    const QSignalBlocker block(indexList_);
    delete indexList_->takeItem(row);
    indexList_->setCurrentRow(-1);
    pageList_->clear();
}

// The page list ends where the window was drawn to end, as wide as the book's longest page
// number needs beside a scroll bar (four digits at least); the entries give up the room, so
// no page number is ever cut off.
void IndexForm::placeLists() {
    const int digits =
        static_cast<int>(std::max<qsizetype>(4, QString::number(host_.state().PageCount).size()));
    const int margin =
        pageList_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, pageList_) + 1;
    const int needed =
        QFontMetrics(pageList_->font()).horizontalAdvance(QString(digits, QLatin1Char('0'))) +
        2 * margin + 2 + 2 * pageList_->frameWidth() +
        pageList_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, pageList_);
    const int width = std::max(toPixels(615), needed);
    const int left = toPixels(6615) - width;
    const int entriesWidth = left - (toPixels(6000) - toPixels(5895));
    label2_->setGeometry(0, 0, entriesWidth, toPixels(255));
    indexList_->setGeometry(0, toPixels(240), entriesWidth, toPixels(4935));
    label1_->setGeometry(left, 0, width, toPixels(255));
    pageList_->setGeometry(left, toPixels(240), width, toPixels(4935));
}

// An added line takes its sorted place: after the lines it does not sort before.
void IndexForm::insertEntry(const QString& text) {
    const QSignalBlocker block(indexList_);
    int row = indexList_->count();
    while (row > 0 && entryLess(text, indexList_->item(row - 1)->text()))
        --row;
    indexList_->insertItem(row, text);
}

void IndexForm::IndexList_Click() {
    QListWidgetItem* item = indexList_->currentItem();
    if (!item) return;
    setSelectionCommands(true);
    pageList_->clear();
    placeLists();
    pageList_->addItems(firstPagesOfEntry(item->text()));
}

void IndexForm::PageList_DblClick() {
    QListWidgetItem* item = pageList_->currentItem();
    if (!item || !pagesUsable()) return; // no pages to go to
    const int target = spreadForListedPage(item->text());
    if (target < 1) return;
    host_.state().CurrentPage = target;
    host_.DisplayPages(target);
}

void IndexForm::ClearLists() {
    const QSignalBlocker block(indexList_);
    indexList_->clear();
    pageList_->clear();
    ++listGeneration_;
    setSelectionCommands(false); // nothing left to select
}

// ---- The entries --------------------------------------------------------------------------

int IndexForm::AddAWord(const QString& theWord, QString& returnedLine) {
    returnedLine.clear();
    const ReaderState& s = host_.state();
    for (;;) {
        const PageHits hits =
            search_.pagesContaining(s, theWord, [] { QCoreApplication::processEvents(); });
        if (hits.interrupted) {
            if (!pagesUsable()) return -1;
            continue; // cut anew meanwhile: search the new pages from the start
        }
        if (hits.pages.empty()) {
            host_.prompts().message(QStringLiteral("'") + theWord +
                                    QStringLiteral("' is not found in the current book."));
            return 0;
        }
        returnedLine = entryText(theWord, hits.pages);
        return static_cast<int>(hits.pages.size());
    }
}

bool IndexForm::ThisWordIsListed(const QString& theWord, int& wordLine) {
    const QString wanted = theWord.toUpper();
    for (int i = 0; i < indexList_->count(); ++i) {
        selectEntry(i);
        const std::optional<QString> word = wordOfEntry(indexList_->item(i)->text());
        if (word && word->toUpper() == wanted) {
            wordLine = i;
            return true;
        }
    }
    return false;
}

void IndexForm::BackGroundAddAWord(const QString& addString) {
    if (walking_) return;
    const IndexWalk walk(*this);
    const unsigned listGeneration = listGeneration_;
    int line = -1;
    if (ThisWordIsListed(addString, line)) {
        const QString listed = indexList_->item(line)->text();
        if (!host_.prompts().ask(
                QStringLiteral("This word already exists, do you want it updated?")))
            return;
        if (listGeneration_ != listGeneration) return;
        // The question let events run: find the entry again by its text.
        QListWidgetItem* item = indexList_->item(line);
        if (!item || item->text() != listed) {
            const auto found = indexList_->findItems(listed, Qt::MatchExactly);
            if (found.isEmpty()) return;
            line = indexList_->row(found.first());
        }
        removeEntry(line);
    }
    QString entry;
    if (AddAWord(addString, entry) <= 0) return;
    if (listGeneration_ != listGeneration) return; // another book's list by now
    insertEntry(entry);
    SaveListToPrfFile();
}

void IndexForm::UpdateOneSelection(int whichLine) {
    QListWidgetItem* item = indexList_->item(whichLine);
    if (!item) return;
    const QString text = item->text();
    const std::optional<QString> word = wordOfEntry(text);
    if (!word || word->isEmpty()) {
        removeEntry(whichLine);
        return;
    }
    const unsigned listGeneration = listGeneration_;
    QString entry;
    const int count = AddAWord(*word, entry);
    // The book closed, or another book's words came in, while the search let events run:
    // the entry stays as it was.
    if (count < 0 || listGeneration_ != listGeneration) return;
    item = indexList_->item(whichLine);
    if (!item || item->text() != text) {
        const auto found = indexList_->findItems(text, Qt::MatchExactly);
        if (found.isEmpty()) return;
        whichLine = indexList_->row(found.first());
    }
    removeEntry(whichLine);
    if (count > 0) insertEntry(entry);
}

void IndexForm::UpdateAllWords() {
    if (walking_) { // never a second walk: the one under way starts over when it can
        refreshAgain_ = true;
        return;
    }
    const IndexWalk walk(*this);
    host_.setIndexButtonEnabled(false);
    const ReaderState& s = host_.state();
    do {
        refreshAgain_ = false;
        const unsigned pages = s.PagesGeneration;
        const unsigned listGeneration = listGeneration_;
        // Every entry there now is marked; each step refreshes the first marked one, whose
        // refreshed line comes back unmarked. So each is refreshed once, wherever the
        // refreshed lines sort and whichever drop out.
        const int stamp = ++walkStamp_;
        const int count = indexList_->count();
        for (int i = 0; i < count; ++i)
            indexList_->item(i)->setData(StampRole, stamp);
        for (int step = 0; step < count; ++step) {
            int row = 0;
            while (row < indexList_->count() && indexList_->item(row)->data(StampRole) != stamp)
                ++row;
            if (row >= indexList_->count()) break;
            indexList_->item(row)->setData(StampRole, 0);
            selectEntry(row);
            UpdateOneSelection(row);
            QCoreApplication::processEvents();
            if (listGeneration_ != listGeneration) break; // the list now is another book's
            if (s.PagesGeneration != pages) {             // cut anew or closed meanwhile
                refreshAgain_ = true;
                break;
            }
        }
    } while (refreshAgain_ && indexList_->count() > 0 && pagesUsable());
    refreshAgain_ = false;
    // A book closed meanwhile leaves no index to show.
    host_.setIndexButtonEnabled(host_.state().BookIsOpen);
    setSelectionCommands(false);
}

// ---- Persistence --------------------------------------------------------------------------

void IndexForm::SaveListToPrfFile() {
    ReaderState& s = host_.state();
    Prompts& prompts = host_.prompts();
    if (!s.BookIsListed) {
        if (!prompts.ask(QStringLiteral("You will be able to save this index for future use if "
                                        "you add it to your book list.\rWould you like to do "
                                        "this now?")))
            return;
        host_.AddItToTheList();
        if (!s.BookIsListed) return;
    }
    const BookEntry* entry = CurrentBookEntry(s);
    const QString file = entry ? perBookFilePath(s.ProgramDir, entry->BookPrefName) : QString();
    if (file.isEmpty() || !FileIsReadable(file)) {
        prompts.message(QStringLiteral("The preference file is missing!"));
        return;
    }
    QStringList words;
    for (int i = 0; i < indexList_->count(); ++i) {
        selectEntry(i);
        words << wordOfEntry(indexList_->item(i)->text()).value_or(QString());
    }
    const QString error = SaveIndexWords(file, s.TempFile, words);
    if (!error.isEmpty())
        prompts.message(QStringLiteral("The index could not be saved.\r") + error);
}

void IndexForm::LoadPreviousIndex() {
    const ReaderState& s = host_.state();
    const BookEntry* entry = CurrentBookEntry(s);
    if (!entry) return;
    const QString file = perBookFilePath(s.ProgramDir, entry->BookPrefName);
    if (file.isEmpty() || !FileIsReadable(file)) return;
    const QStringList words = LoadIndexWords(file);
    for (const QString& word : words)
        insertEntry(word + EntrySeparatorText);
    if (!words.isEmpty()) UpdateAllWords();
}

// ---- Commands -----------------------------------------------------------------------------

void IndexForm::Command_Click(int index) {
    if ((walking_ || !host_.state().BookIsOpen) && index != 5) return;
    Prompts& prompts = host_.prompts();
    switch (index) {
    case 0: {
        const QString answer = prompts.input(QStringLiteral("Word to add?"),
                                             QStringLiteral("Add a word to the index"), QString());
        if (!answer.isEmpty()) BackGroundAddAWord(answer);
        break;
    }
    case 1: {
        const int row = indexList_->currentRow();
        if (row < 0) return;
        removeEntry(row);
        pageList_->clear();
        SaveListToPrfFile();
        setSelectionCommands(false);
        break;
    }
    case 2:
        if (indexList_->count() == 0) {
            prompts.message(QStringLiteral("There are no index entries to remove."));
            return;
        }
        if (!prompts.ask(QStringLiteral("Are you sure you want to clear the index for this book?")))
            return;
        {
            const QSignalBlocker block(indexList_);
            indexList_->clear();
        }
        pageList_->clear();
        SaveListToPrfFile();
        setSelectionCommands(false);
        break;
    case 3: {
        const int row = indexList_->currentRow();
        if (row < 0) return;
        {
            const IndexWalk walk(*this);
            UpdateOneSelection(row);
        }
        setSelectionCommands(false);
        break;
    }
    case 4:
        if (indexList_->count() == 0) {
            prompts.message(QStringLiteral("There are no index entries to update."));
            return;
        }
        UpdateAllWords();
        break;
    case 5:
        hide();
        if (QWidget* main = host_.mainWindow()) {
            main->raise();
            main->activateWindow();
        }
        break;
    default:
        break;
    }
}

void IndexForm::closeEvent(QCloseEvent* e) {
    e->ignore();
    Command_Click(5);
}

// ---- Hooks of the other windows -------------------------------------------------------------

void IndexForm::ShowIndex(const QString& caption) {
    setWindowTitle(caption);
    placeLists();
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    show();
    CenterForm(this);
    raise();
    activateWindow();
}

void IndexForm::PageDoubleClicked(int pageBox, const QString& selectedText) {
    if (walking_ || !host_.state().BookIsListed || (pageBox != 0 && pageBox != 1)) return;
    const QString word = wordFromPageSelection(selectedText);
    if (word.isEmpty()) return;
    const QString answer =
        host_.prompts().input(QStringLiteral("What word would you like to add to the index?"),
                              QStringLiteral("New index word"), word);
    if (!answer.isEmpty()) BackGroundAddAWord(answer);
}

void IndexForm::FollowBook(const QString& caption) {
    setWindowTitle(caption.isEmpty() ? NoBookCaption : caption);
    applyCommandStates();
}

void IndexForm::RefreshAfterPagination() {
    if (indexList_->count() > 0 && host_.state().BookIsOpen) UpdateAllWords();
}
