#include "contents/ContentsForm.h"

#include "core/ReaderHost.h"
#include "core/ReaderState.h"
#include "pages/Bookmark.h"
#include "pages/Navigation.h"
#include "platform/Twips.h"
#include "platform/Windows.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QString NoBookCaption = QStringLiteral("Contents");
enum Column { TitleColumn = 0, PageColumn = 1 };

// Draws a chapter's title stood in from the left by its level (kept with the row), so the
// text of the row is the title alone, as assistive tools read it.
class LevelIndentDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static int indentOf(const QModelIndex& index, const QStyleOptionViewItem& option) {
        if (index.column() != TitleColumn) return 0;
        const int level = index.data(ContentsForm::LevelRole).toInt();
        return std::max(level - 1, 0) * 2 * option.fontMetrics.horizontalAdvance(QLatin1Char('M'));
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem shifted(option);
        shifted.rect.setLeft(shifted.rect.left() + indentOf(index, option));
        QStyledItemDelegate::paint(painter, shifted, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.rwidth() += indentOf(index, option);
        return size;
    }
};
} // namespace

ContentsForm::ContentsForm(ReaderHost& host, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      host_(host) {
    setObjectName(QStringLiteral("ContentsForm"));
    setWindowTitle(NoBookCaption);
    resize(toPixels(6615), toPixels(7200));

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("ContentsList"));
    list_->setAccessibleName(QStringLiteral("Contents"));
    list_->setColumnCount(2);
    list_->setHeaderLabels({QStringLiteral("Chapter"), QStringLiteral("Page")});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(TitleColumn, QHeaderView::Stretch);
    list_->header()->setSectionResizeMode(PageColumn, QHeaderView::ResizeToContents);
    list_->setItemDelegate(new LevelIndentDelegate(list_));
    // Enter and a double-click activate an entry.
    connect(list_, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item, int) { turnTo(item); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);

    // Escape closes the window, as Ctrl+T (its own command's key) does while it has the keys.
    // The list would take Escape for itself, so the window sees it first.
    auto* closeKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), this);
    connect(closeKey, &QShortcut::activated, this, &QWidget::close);
    list_->installEventFilter(this);
}

bool ContentsForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ContentsForm::setContents(std::vector<ContentsEntry> entries) {
    list_->clear();
    items_.clear();
    pages_.clear();
    marked_ = -1;
    entries_ = std::move(entries);
    // One row an entry, indented by its level: a chapter stands in from its book even where
    // the text begins part way through a book, before any heading of the higher level.
    // The rows are made apart from the list and handed to it at once: thousands of chapters
    // fill it in a few milliseconds.
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<qsizetype>(entries_.size()));
    for (const ContentsEntry& e : entries_) {
        auto* item = new QTreeWidgetItem;
        item->setText(TitleColumn, e.title);
        item->setData(TitleColumn, LevelRole, e.level);
        item->setData(TitleColumn, Qt::AccessibleDescriptionRole,
                      QStringLiteral("level %1").arg(e.level));
        item->setToolTip(TitleColumn, e.title);
        item->setTextAlignment(PageColumn, Qt::AlignRight | Qt::AlignVCenter);
        items_.push_back(item);
        rows.push_back(item);
    }
    list_->addTopLevelItems(rows);
    emit contentsChanged();
    emit pagesChanged();
}

void ContentsForm::ForgetPages() {
    pages_.clear();
    for (QTreeWidgetItem* item : items_)
        item->setText(PageColumn, QString());
    mark(-1);
    emit pagesChanged();
}

void ContentsForm::RefreshAfterPagination() {
    const ReaderState& s = host_.state();
    pages_.clear();
    if (s.BookIsOpen && s.PageCount > 0) {
        for (const ContentsEntry& e : entries_)
            pages_.push_back(PageHolding(s.PageStarts, s.PageCount, e.offset));
    }
    for (size_t i = 0; i < items_.size(); ++i)
        items_[i]->setText(PageColumn, i < pages_.size() ? QString::number(pages_[i]) : QString());
    FollowSpread();
    emit pagesChanged();
}

// The entry the spread is in: the last one that starts on its right page or before.
void ContentsForm::FollowSpread() {
    const int right = host_.state().CurrentPage + 1;
    int entry = -1;
    if (host_.state().CurrentPage > 0)
        for (size_t i = 0; i < pages_.size() && pages_[i] <= right; ++i)
            entry = static_cast<int>(i);
    mark(entry);
}

void ContentsForm::mark(int entry) {
    if (entry == marked_) return;
    if (marked_ >= 0 && static_cast<size_t>(marked_) < items_.size()) {
        QTreeWidgetItem* old = items_[static_cast<size_t>(marked_)];
        for (const int column : {TitleColumn, PageColumn}) {
            QFont f = old->font(column);
            f.setBold(false);
            old->setFont(column, f);
        }
    }
    marked_ = entry;
    if (entry < 0) {
        list_->setCurrentItem(nullptr);
        return;
    }
    QTreeWidgetItem* item = items_[static_cast<size_t>(entry)];
    for (const int column : {TitleColumn, PageColumn}) {
        QFont f = item->font(column);
        f.setBold(true);
        item->setFont(column, f);
    }
    list_->setCurrentItem(item);
    list_->scrollToItem(item);
}

void ContentsForm::turnTo(QTreeWidgetItem* item) {
    const auto at = std::find(items_.cbegin(), items_.cend(), item);
    if (at == items_.cend()) return;
    const auto i = static_cast<size_t>(at - items_.cbegin());
    const ReaderState& s = host_.state();
    if (i >= pages_.size() || s.DisplayBusy || !s.BookIsOpen) return;
    host_.DisplayPages(spreadFor(pages_[i]));
    FollowSpread();
    keepClearOfHeading(i);
}

// The window moves out of the way of the heading it turned to, as the find window does of
// a hit: the heading's line in its page box, from its first character to the line's end.
void ContentsForm::keepClearOfHeading(size_t entry) {
    const ReaderState& s = host_.state();
    const int page = pages_[entry];
    if (page < 1 || page > s.PageCount || static_cast<size_t>(page) > s.PageStarts.size()) return;
    const qint64 start = s.PageStarts[static_cast<size_t>(page) - 1];
    const QString& text = s.Pages[static_cast<size_t>(page) - 1];
    // A page string begins with CR LF, then its stretch of the pagination source.
    const qint64 from = std::clamp<qint64>(2 + entries_[entry].offset - start, 0, text.size());
    qint64 to = from;
    while (to < text.size() && text.at(to) != QLatin1Char('\r') && text.at(to) != QLatin1Char('\n'))
        ++to;
    const QRect heading = host_.PageTextOnScreen(page, static_cast<int>(from),
                                                 static_cast<int>(std::max(to, from + 1)));
    keepWindowClearOf(this, heading, host_.mainWindow());
}

void ContentsForm::ShowContents(const QString& caption) {
    bringUpModeless(this, caption.isEmpty() ? NoBookCaption : caption, list_);
}

// ---- The ticks on the slider ----------------------------------------------------------------

ContentsTicks::ContentsTicks(QWidget* slider) : QWidget(slider) {
    setObjectName(QStringLiteral("ContentsTicks"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(slider->rect());
    slider->installEventFilter(this);
}

void ContentsTicks::setPages(std::vector<int> pages, int pageCount) {
    pages_ = std::move(pages);
    pageCount_ = pageCount;
    update();
}

int ContentsTicks::tickX(int page, int pageCount, int width) {
    if (pageCount <= 0 || width <= 2) return 0;
    // Where the slider's pointer stands for that page.
    const int x = static_cast<int>(static_cast<qint64>(page) * width / pageCount);
    return std::clamp(x, 1, width - 2);
}

void ContentsTicks::paintEvent(QPaintEvent*) {
    if (pageCount_ <= 0 || pages_.empty()) return;
    QPainter p(this);
    p.setPen(QPen(QColor(240, 240, 240), 1));
    const int h = height();
    for (const int page : pages_) {
        const int x = tickX(page, pageCount_, width());
        p.drawLine(x, h / 2, x, h - 1);
    }
}

bool ContentsTicks::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
