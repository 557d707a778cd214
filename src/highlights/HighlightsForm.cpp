/*
 * Shows rows handed in from outside and turns keys, clicks and buttons into signals that carry a
 * row number. It holds no highlights itself: a removal or undo changes nothing here until the
 * owner answers with a new setRows call. The constructor wires the tree, the two buttons and the
 * shortcuts, while eventFilter takes Escape and Delete before the tree sees them. Closing ends in
 * closeEvent, which tells the owner through closed.
 */
#include "highlights/HighlightsForm.h"

#include "platform/Twips.h"
#include "platform/Windows.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

HighlightsForm::HighlightsForm(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("HighlightsForm"));
    setWindowTitle(QStringLiteral("Highlights"));
    resize(toPixels(9000), toPixels(5400));

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("HighlightsList"));
    list_->setAccessibleName(QStringLiteral("Highlights"));
    list_->setColumnCount(4);
    list_->setHeaderLabels({QStringLiteral("Page"), QStringLiteral("Colour"),
                            QStringLiteral("Passage"), QStringLiteral("Note")});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->header()->setStretchLastSection(true);
    list_->header()->setSectionResizeMode(PageColumn, QHeaderView::ResizeToContents);
    list_->header()->setSectionResizeMode(ColourColumn, QHeaderView::ResizeToContents);
    list_->header()->setSectionResizeMode(PassageColumn, QHeaderView::Interactive);
    list_->setColumnWidth(PassageColumn, toPixels(4200));
    // The signal carries the row's place in the list, not the highlight. setRows appends rows in
    // the order it gets them, so row 3 here is rows[3] there; sorting the tree would break that
    // match.
    connect(list_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item, int) {
        emit turnTo(list_->indexOfTopLevelItem(item));
    });

    undo_ = new QPushButton(QStringLiteral("&Undo"), this);
    undo_->setObjectName(QStringLiteral("HighlightsUndo"));
    // Starts off because nothing has been removed yet; the owner switches it through
    // setUndoEnabled.
    undo_->setEnabled(false);
    connect(undo_, &QPushButton::clicked, this, &HighlightsForm::undo);
    auto* remove = new QPushButton(QStringLiteral("&Remove"), this);
    remove->setObjectName(QStringLiteral("HighlightsRemove"));
    connect(remove, &QPushButton::clicked, this, [this] {
        if (QTreeWidgetItem* item = list_->currentItem())
            emit removeRow(list_->indexOfTopLevelItem(item));
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(remove);
    buttons->addWidget(undo_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addLayout(buttons);

    auto* closeKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H), this);
    connect(closeKey, &QShortcut::activated, this, &QWidget::close);
    auto* undoKey = new QShortcut(QKeySequence::Undo, this);
    // The shortcut belongs to the window, not to the button, so it fires even while the button is
    // disabled. The check keeps both ways to undo under the same condition.
    connect(undoKey, &QShortcut::activated, this, [this] {
        if (undo_->isEnabled()) emit undo();
    });
    list_->installEventFilter(this);
}

bool HighlightsForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Bare keys alone are taken; a combination such as Shift+Delete goes on to the tree.
        if (key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        if (key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_Delete) {
            if (QTreeWidgetItem* item = list_->currentItem())
                emit removeRow(list_->indexOfTopLevelItem(item));
            // Swallowed even when no row is current, so Delete never reaches the tree.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Escape, the shortcut and the title bar button all pass through here; a plain hide() does not,
// and so sends no closed signal.
void HighlightsForm::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);
    emit closed();
}

void HighlightsForm::setRows(const std::vector<HighlightRow>& rows, int current) {
    // Must be read before clear(), which drops the current item. What is kept is the row number,
    // not the highlight that stood there.
    if (current < 0 && list_->currentItem()) current = list_->indexOfTopLevelItem(list_->currentItem());
    list_->clear();
    for (const HighlightRow& r : rows) {
        auto* item = new QTreeWidgetItem(list_);
        // A lost highlight wins over its page number; one that is not lost but has page 0 gets an
        // empty cell.
        item->setText(PageColumn, r.lost ? QStringLiteral("lost")
                                         : r.page > 0 ? QString::number(r.page) : QString());
        item->setTextAlignment(PageColumn, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(ColourColumn, r.colour);
        item->setText(PassageColumn, r.words);
        item->setToolTip(PassageColumn, r.words);
        // Rows share one height, so line breaks become blanks in the cell; the tooltip below keeps
        // the note as written.
        QString note = r.note;
        note.replace(QLatin1Char('\n'), QLatin1Char(' '));
        item->setText(NoteColumn, note);
        item->setToolTip(NoteColumn, r.note);
    }
    const int count = list_->topLevelItemCount();
    // Clamped to the last row: with row 4 of five removed, four rows remain and min(4, 3) makes
    // row 3 current. An empty list gets no current row.
    if (count > 0 && current >= 0) list_->setCurrentItem(list_->topLevelItem(std::min(current, count - 1)));
}

void HighlightsForm::setUndoEnabled(bool on) { undo_->setEnabled(on); }

void HighlightsForm::showList(const QString& caption) {
    bringUpModeless(this, caption.isEmpty() ? QStringLiteral("Highlights") : caption, list_);
}
