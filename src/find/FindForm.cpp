/*
 * Turns typing, clicks and keys into a search of the open book and brings the chosen hit on show.
 * Two timers drive it: typing_ waits for a pause and then calls startSearch(), which hands the
 * query to session_, and work_ calls session_.step() until nothing is left to do. The hits travel
 * through the session's model to the list, where HitDelegate draws them. Next, Previous and the
 * list end in GoToHit(), which turns the page, selects the hit and moves the window off it.
 * current_ and pending_ are rows among those hits and lose their meaning when the hits are
 * replaced.
 */
#include "find/FindForm.h"

#include "core/ReaderHost.h"
#include "core/ReaderState.h"
#include "pages/Navigation.h"
#include "pages/Paginator.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// A row of the hit list: the page number in a column of its own, then the hit in its
// context with the hit in bold, as much of the context before it as leaves the hit in view.
class HitDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // initStyleOption() has filled in the plain display text. It is emptied so that the style
        // paints the row's background and selection without it; otherwise it would show beneath
        // the pieces drawn by hand below.
        opt.text.clear();
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        const QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);

        painter->save();
        painter->setClipRect(r);
        const bool selected = opt.state & QStyle::State_Selected;
        painter->setPen(opt.palette.color(QPalette::Active,
                                          selected ? QPalette::HighlightedText : QPalette::Text));
        const QFont plain = opt.font;
        QFont bold = plain;
        bold.setBold(true);
        const QFontMetrics fm(plain), fmBold(bold);

        const int page = index.data(HitListModel::PageRole).toInt();
        // Room for five digits, the same in each row, so that the right-aligned numbers and the
        // contexts after them line up down the list.
        const int pageWidth = fm.horizontalAdvance(QStringLiteral("00000"));
        painter->setFont(plain);
        painter->drawText(QRect(r.left(), r.top(), pageWidth, r.height()),
                          Qt::AlignRight | Qt::AlignVCenter,
                          page > 0 ? QString::number(page) : QStringLiteral("…"));

        const QString context = index.data(HitListModel::ContextRole).toString();
        const int from = index.data(HitListModel::HitFromRole).toInt();
        const int length = index.data(HitListModel::HitLengthRole).toInt();
        QString before = context.left(from);
        const QString hit = context.mid(from, length);
        const QString after = context.mid(from + length);
        int x = r.left() + pageWidth + fm.horizontalAdvance(QStringLiteral("   "));
        const int room = r.right() - x;
        // Measured in bold, as it is drawn. With room for 300 pixels, a hit of 60 and 280 before
        // it, the context before is cut to (300 - 60) * 2 / 3 = 160, which leaves 80 for what
        // follows the hit.
        const int hitWidth = fmBold.horizontalAdvance(hit);
        // The hit stays in view: the context before it gives way first.
        if (fm.horizontalAdvance(before) + hitWidth > room)
            before = fm.elidedText(before, Qt::ElideLeft, std::max(0, room - hitWidth) * 2 / 3);
        // Moves x on by the width of what it drew, so the three calls below must stay in reading
        // order. The last one measures its room from where the hit ended.
        const auto draw = [&](const QString& text, const QFont& font, const QFontMetrics& m) {
            painter->setFont(font);
            const int width = m.horizontalAdvance(text);
            painter->drawText(QRect(x, r.top(), width + 1, r.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, text);
            x += width;
        };
        draw(before, plain, fm);
        draw(hit, bold, fmBold);
        draw(fm.elidedText(after, Qt::ElideRight, std::max(0, r.right() - x)), plain, fm);
        painter->restore();
    }

    // As wide as the list, whatever the context: the row is cut to fit.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {1, QStyledItemDelegate::sizeHint(option, index).height()};
    }
};
} // namespace

// A window of the dialog kind, as the index window is, so that the window manager keeps it
// above the reader's window; shown without being modal.
FindForm::FindForm(ReaderHost& host, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      host_(host), session_(host.state()) {
    setObjectName(QStringLiteral("FindForm"));
    setWindowTitle(QStringLiteral("Find"));

    findText_ = new QLineEdit(this);
    findText_->setObjectName(QStringLiteral("FindText"));
    findText_->setPlaceholderText(QStringLiteral("Find in the book"));
    findText_->setAccessibleName(QStringLiteral("Find"));
    findText_->setClearButtonEnabled(true);
    // The clear button is the line's own; give it a name assistive tools can read.
    if (auto* clear = findText_->findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction"))) {
        clear->setText(QStringLiteral("Clear the search"));
        clear->setToolTip(clear->text());
    }
    // The action and the button that shows it are separate objects, so the button needs the name
    // as well.
    for (QToolButton* button : findText_->findChildren<QToolButton*>()) {
        button->setObjectName(QStringLiteral("FindClear"));
        button->setAccessibleName(QStringLiteral("Clear the search"));
    }
    previous_ = new QPushButton(QStringLiteral("Previous"), this);
    previous_->setObjectName(QStringLiteral("FindPrevious"));
    previous_->setToolTip(QStringLiteral("The previous hit (Shift+F3)"));
    next_ = new QPushButton(QStringLiteral("Next"), this);
    next_->setObjectName(QStringLiteral("FindNext"));
    next_->setToolTip(QStringLiteral("The next hit (F3)"));
    matchCase_ = new QCheckBox(QStringLiteral("Match case"), this);
    matchCase_->setObjectName(QStringLiteral("MatchCase"));
    matchAccents_ = new QCheckBox(QStringLiteral("Match accents"), this);
    matchAccents_->setObjectName(QStringLiteral("MatchAccents"));
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("FindStatus"));
    hitList_ = new QListView(this);
    hitList_->setObjectName(QStringLiteral("HitList"));
    hitList_->setAccessibleName(QStringLiteral("Hits"));
    // The view does not own its model: session_ does. Nor does it own the delegate, which is
    // deleted as a child of the list.
    hitList_->setModel(&session_.model());
    hitList_->setItemDelegate(new HitDelegate(hitList_));
    hitList_->setUniformItemSizes(true); // a long list costs nothing to lay out
    hitList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // rows are cut to fit
    hitList_->setSelectionMode(QAbstractItemView::SingleSelection);
    hitList_->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* layout = new QVBoxLayout(this);
    auto* queryRow = new QHBoxLayout;
    queryRow->addWidget(findText_, 1);
    queryRow->addWidget(previous_);
    queryRow->addWidget(next_);
    layout->addLayout(queryRow);
    auto* optionRow = new QHBoxLayout;
    optionRow->addWidget(matchCase_);
    optionRow->addWidget(matchAccents_);
    optionRow->addStretch(1);
    optionRow->addWidget(status_);
    layout->addLayout(optionRow);
    layout->addWidget(hitList_, 1);
    resize(460, 380);
    // Equal at the start, so that keepClearOf() does not take the first size for one the reader
    // chose.
    wantedSize_ = sizeSet_ = size();

    typing_.setSingleShot(true);
    typing_.setInterval(TypingPauseMs);
    connect(&typing_, &QTimer::timeout, this, &FindForm::startSearch);
    // A zero interval fires again whenever the waiting events have been handled, which lets the
    // window answer between two steps. It repeats until work() stops it.
    work_.setInterval(0);
    connect(&work_, &QTimer::timeout, this, &FindForm::work);
    // Starting a running timer begins its wait anew: letters typed at 0, 100 and 150 ms lead to
    // one search, at 350 ms.
    connect(findText_, &QLineEdit::textChanged, this, [this] { typing_.start(); });
    for (QCheckBox* box : {matchCase_, matchAccents_})
        connect(box, &QCheckBox::toggled, this, &FindForm::startSearch);
    connect(previous_, &QPushButton::clicked, this, &FindForm::FindPrevious);
    connect(next_, &QPushButton::clicked, this, &FindForm::FindNext);
    connect(hitList_, &QListView::clicked, this,
            [this](const QModelIndex& index) { GoToHit(index.row()); });
    // Enter in the list arrives here, since keyPressEvent() leaves it to the view. A row that gets
    // both signals just goes to the same hit again.
    connect(hitList_, &QListView::activated, this,
            [this](const QModelIndex& index) { GoToHit(index.row()); });
    showStatus();
}

void FindForm::ShowFind() {
    if (!host_.state().BookIsOpen) return;
    // Done before the first showing only; after that the window comes back where the reader left
    // it.
    if (!placed_) placeBesidePages();
    placed_ = true;
    show();
    raise();
    activateWindow();
    findText_->setFocus(Qt::ShortcutFocusReason);
    findText_->selectAll();
}

// The first time, at the top right of the reader's window, over the right page's margin
// rather than the left page.
void FindForm::placeBesidePages() {
    const QWidget* main = host_.mainWindow();
    if (!main) return;
    // With a frame whose right edge is at 1299 and whose top is at 50, a window 460 wide goes to x
    // = 1299 - 460 - 40 = 799 and y = 140.
    const QRect frame = main->frameGeometry();
    QPoint at(frame.right() - width() - 40, frame.top() + 90);
    if (const QScreen* screen = main->screen()) {
        const QRect room = screen->availableGeometry();
        // std::clamp needs its upper bound to be no less than the lower one. On a screen smaller
        // than the window the inner max keeps that true, and the window starts at the screen's
        // left or top edge.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - width())));
        at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - height())));
    }
    move(at);
}

// Tells the reader's resizing from its own by comparing with the size it left behind. If 460 x 380
// was shrunk to 460 x 250 and is still that, 460 x 380 stays the wanted size; if it is now 500 x
// 300, the reader did that and it becomes the wanted one. sizeSet_ must therefore be read after
// the move.
void FindForm::keepClearOf(const std::vector<QRect>& parts) {
    // The size the reader gave the window comes back when there is room for it again.
    if (size() != sizeSet_) wantedSize_ = size();
    keepWindowClearOf(this, parts, host_.mainWindow(), wantedSize_);
    sizeSet_ = size();
}

void FindForm::startSearch() {
    // Next, Previous or a check box can lead here before the pause is over; the timer must not
    // then fire for the same text.
    typing_.stop();
    const FindOptions options{matchCase_->isChecked(), matchAccents_->isChecked()};
    const HitSearch& search = session_.search();
    // Nothing to do when query and options are as they were, for instance after a letter was typed
    // and deleted within the pause. The hits and the place among them are kept.
    if (search.query() == findText_->text() && search.options().matchCase == options.matchCase &&
        search.options().matchAccents == options.matchAccents)
        return;
    session_.setQuery(findText_->text(), options);
    // Both were rows of the old hits and would point at unrelated ones in the new list.
    current_ = -1;
    pending_ = -1;
    host_.ClearPageSelections();
    work_.start();
    showStatus();
}

// One tick of the search. The step comes first because it may hand over the page that pending_
// waits for, or drop hits: with current_ at 300 and 120 hits left, none is on show any more. Once
// stopped, the timer is started again by PagesHandedOver() or a new query.
void FindForm::work() {
    if (!session_.step()) work_.stop();
    if (pending_ >= 0 && session_.pageOfHit(pending_) > 0) GoToHit(pending_);
    if (current_ >= session_.hitCount()) current_ = -1; // the text it stood in was replaced
    showStatus();
}

void FindForm::showStatus() {
    // A search that has caught up with the pages so far is not finished while more are being cut,
    // so both must be over before "so far" goes.
    const bool finished = !cutting_ && !session_.hasWork();
    status_->setText(
        findStatusText(session_.search().active(), session_.hitCount(), current_, finished));
}

void FindForm::FindNext() {
    if (findText_->text().isEmpty() || !host_.state().BookIsOpen) {
        ShowFind();
        return;
    }
    // Enter pressed within the pause would otherwise step through the hits of the previous text. A
    // new search resets current_, so the step then begins from the spread on show.
    if (typing_.isActive()) startSearch();
    GoToHit(session_.stepToNextRow(current_, host_.state().CurrentPage));
}

void FindForm::FindPrevious() {
    if (findText_->text().isEmpty() || !host_.state().BookIsOpen) {
        ShowFind();
        return;
    }
    if (typing_.isActive()) startSearch();
    // May search on within this call until the row is certain. Without hits it gives -1, and
    // GoToHit() then just renews the status.
    GoToHit(session_.stepToPreviousRow(current_, host_.state().CurrentPage));
}

void FindForm::GoToHit(int row) {
    if (row < 0 || row >= session_.hitCount()) {
        showStatus();
        return;
    }
    current_ = row;
    const QModelIndex index = session_.model().index(row);
    if (hitList_->currentIndex() != index) hitList_->setCurrentIndex(index);
    // Called even when the row was current already, as the reader may have scrolled it out of
    // view.
    hitList_->scrollTo(index);
    HitPlace place = session_.placeOf(row);
    // work() tries this row again after each step and comes back here once the page is known.
    pending_ = place.page == 0 ? row : -1; // its page is not cut yet: it comes on show then
    if (place.page == 0) {
        showStatus();
        return;
    }
    ReaderState& state = host_.state();
    const int spread = spreadFor(place.page);
    if (state.CurrentPage != spread) {
        // Taken before the pages are turned: a new pagination started by the events run there
        // makes the place worked out above worthless. The row is then left pending, provided it
        // still exists.
        const unsigned generation = state.PagesGeneration;
        host_.DisplayPages(spread); // lets events run
        if (state.PagesGeneration != generation || row >= session_.hitCount()) {
            pending_ = row < session_.hitCount() ? row : -1; // the book was cut anew meanwhile
            showStatus();
            return;
        }
        // More pages may have been taken in meanwhile, so a hit that had no second part before can
        // have one now.
        place = session_.placeOf(row);
    }
    host_.ClearPageSelections();
    // A hit that starts on the right page and runs past it is selected to the end of that page,
    // since the rest stands on the next spread.
    host_.SelectInPage(place.page, place.from, place.to);
    // A hit that runs on from a left page goes on on the right one.
    if (place.nextTo > 0 && place.page == spread)
        host_.SelectInPage(place.page + 1, PageHeadLength, place.nextTo);
    // Each page's part of the hit on its own: the two together span the spread.
    std::vector<QRect> parts{host_.PageTextOnScreen(place.page, place.from, place.to)};
    if (place.nextTo > 0 && place.page == spread)
        parts.push_back(host_.PageTextOnScreen(place.page + 1, PageHeadLength, place.nextTo));
    keepClearOf(parts);
    showStatus();
}

void FindForm::PaginationStarted() {
    // The hits stay in the list; the session maps them to the new pages as the steps go on.
    cutting_ = true;
    showStatus();
}

void FindForm::PagesHandedOver() {
    // Without a query there is nothing to step for, and the text is taken in when one comes.
    if (session_.search().active() && !work_.isActive()) work_.start();
}

void FindForm::PaginationEnded() {
    // Cleared before the status is renewed, though "so far" remains while the last pages are still
    // to be searched.
    cutting_ = false;
    PagesHandedOver();
    showStatus();
}

void FindForm::ForgetBook() {
    typing_.stop();
    work_.stop();
    session_.forgetBook();
    current_ = -1;
    pending_ = -1;
    {
        // Clearing the line would emit textChanged and start typing_ again, just after it was
        // stopped.
        const QSignalBlocker quiet(findText_);
        findText_->clear();
    }
    showStatus();
}

void FindForm::giveKeyboardBack() {
    if (QWidget* main = host_.mainWindow()) {
        main->activateWindow();
        main->setFocus(Qt::OtherFocusReason);
    }
}

void FindForm::keyPressEvent(QKeyEvent* e) {
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    switch (e->key()) {
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_F3:
        shift ? FindPrevious() : FindNext();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter presses the button that has the focus, so on Previous it goes back. From the query
        // or a check box it means Next, or Previous with Shift.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
            button->click();
        } else if (focusWidget() != hitList_) { // the list goes to its row itself
            shift ? FindPrevious() : FindNext();
        }
        return;
    default:
        break;
    }
    if (e->matches(QKeySequence::Find)) {
        findText_->setFocus(Qt::ShortcutFocusReason);
        findText_->selectAll();
        return;
    }
    QWidget::keyPressEvent(e);
}

void FindForm::closeEvent(QCloseEvent* e) {
    e->accept();
    // The query, the hits and the timers are left alone: the search goes on while the window is
    // hidden, and FindNext() still works from the last hit without showing it.
    hide();
    giveKeyboardBack();
}
