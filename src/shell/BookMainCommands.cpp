// The main window's commands by key and by the page boxes' context menu, the page colours
// and the full screen.
#include "core/ReaderState.h"
#include "pages/PaginationRun.h"
#include "highlights/PageHighlights.h"
#include "pages/SpreadView.h"
#include "platform/PageBox.h"
#include "platform/Prompts.h"
#include "shell/BookMain.h"

#include <QAction>
#include <QActionGroup>
#include <QBitmap>
#include <QImage>
#include <QMenu>

namespace {
constexpr std::array<PageColours, 3> AllColours{PageColours::Day, PageColours::Sepia,
                                                PageColours::Night};
const std::array<QString, 3> ColourTexts{QStringLiteral("Day"), QStringLiteral("Sepia"),
                                         QStringLiteral("Night")};

// A toolbar picture with its ground (the colour of its corner) made clear, for a toolbar of
// another colour than the grey the pictures were drawn on.
QPixmap withClearGround(const QPixmap& picture) {
    if (picture.isNull()) return picture;
    const QImage image = picture.toImage();
    QPixmap clear = picture;
    clear.setMask(QBitmap::fromImage(
        image.createMaskFromColor(image.pixel(0, 0), Qt::MaskInColor)));
    return clear;
}
} // namespace

// One action a command, held by the window so that its key works wherever the focus is in
// it. The action of a toolbar command follows its button's enabled state.
void BookMain::SetUpCommands() {
    for (const CommandDef& def : readerCommands()) {
        auto* a = new QAction(def.text, this);
        a->setObjectName(def.name);
        a->setShortcut(def.key);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        const ReaderCommand command = def.command;
        if (def.button != ToolButtonCount) {
            QAction* button = buttons_[def.button];
            a->setEnabled(button->isEnabled());
            connect(button, &QAction::enabledChanged, a, &QAction::setEnabled);
        }
        connect(a, &QAction::triggered, this, [this, command] { RunCommand(command); });
        commands_.push_back(a);
    }
    QAction* full = commandAction(ReaderCommand::FullScreen);
    full->setCheckable(true);
    commandAction(ReaderCommand::LeaveFullScreen)->setEnabled(false);
    commandAction(ReaderCommand::WebPageMarkup)->setCheckable(true);
    commandAction(ReaderCommand::OwnLook)->setCheckable(true);
    commandAction(ReaderCommand::OwnLook)->setEnabled(false); // until a book is open
    commandAction(ReaderCommand::Contents)->setEnabled(false); // until a book with contents
    SetUpPageMenu();
}

QAction* BookMain::commandAction(ReaderCommand command) const {
    const auto& all = readerCommands();
    for (size_t i = 0; i < all.size() && i < commands_.size(); ++i)
        if (all[i].command == command) return commands_[i];
    return nullptr;
}

void BookMain::RunCommand(ReaderCommand command) {
    const CommandDef& def = commandDef(command);
    if (def.button != ToolButtonCount) {
        // A key while its button is disabled does nothing.
        if (buttons_[def.button]->isEnabled()) Button_Click(def.button);
        return;
    }
    switch (command) {
    case ReaderCommand::Find:
        Find();
        break;
    case ReaderCommand::FindNext:
        FindNext();
        break;
    case ReaderCommand::FindPrevious:
        FindPrevious();
        break;
    case ReaderCommand::NextSpread:
        spread_->turnSpread(true);
        break;
    case ReaderCommand::PreviousSpread:
        spread_->turnSpread(false);
        break;
    case ReaderCommand::FullScreen:
        SetFullScreen(!isFullScreen());
        break;
    case ReaderCommand::LeaveFullScreen:
        SetFullScreen(false);
        break;
    case ReaderCommand::Contents:
        ShowContents();
        break;
    case ReaderCommand::WebPageMarkup:
        SetWebPageMarkup(!settings_.webPageMarkup());
        break;
    case ReaderCommand::JustifyLines:
        SetJustifyLines(!settings_.justifyLines());
        break;
    case ReaderCommand::PageMargins:
        SetPageMargins(nextPageMargins(settings_.pageMargins()));
        break;
    case ReaderCommand::NoBlankLineOnTop:
        SetNoBlankLineOnTop(!settings_.noBlankLineOnTop());
        break;
    case ReaderCommand::KeepHeadings:
        SetKeepHeadingsWithText(!settings_.keepHeadingsWithText());
        break;
    case ReaderCommand::Hyphenate:
        SetHyphenate(!settings_.hyphenate());
        break;
    case ReaderCommand::OwnLook:
        SetOwnLook(!pagination_->ownLook());
        break;
    case ReaderCommand::Highlight:
    case ReaderCommand::HighlightWithNote:
    case ReaderCommand::HighlightYellow:
    case ReaderCommand::HighlightGreen:
    case ReaderCommand::HighlightBlue:
    case ReaderCommand::HighlightPink:
    case ReaderCommand::ChangeNote:
    case ReaderCommand::RemoveHighlight:
    case ReaderCommand::Highlights:
    case ReaderCommand::ExportHighlights:
        RunHighlightCommand(command);
        break;
    default:
        break;
    }
}

// The menu of the two visible page boxes: every command that has a text, the page colours
// and the full screen.
void BookMain::SetUpPageMenu() {
    pageMenu_ = new QMenu(this);
    pageMenu_->setObjectName(QStringLiteral("PageMenu"));
    for (size_t i = 0; i < commands_.size(); ++i) {
        const CommandDef& def = readerCommands()[i];
        if (def.text.isEmpty() || def.command == ReaderCommand::FullScreen ||
            def.command == ReaderCommand::WebPageMarkup || isTypographyCommand(def.command) ||
            def.command == ReaderCommand::OwnLook || isHighlightCommand(def.command))
            continue;
        if (def.command == ReaderCommand::NextSpread) pageMenu_->addSeparator();
        pageMenu_->addAction(commands_[i]);
    }
    SetUpHighlightsMenu();
    pageMenu_->addSeparator();
    QMenu* colours = pageMenu_->addMenu(QStringLiteral("Page colours"));
    colours->setObjectName(QStringLiteral("PageColoursMenu"));
    auto* group = new QActionGroup(colours);
    group->setExclusive(true);
    for (size_t i = 0; i < AllColours.size(); ++i) {
        QAction* a = colours->addAction(ColourTexts[i]);
        a->setCheckable(true);
        group->addAction(a);
        const PageColours c = AllColours[i];
        connect(a, &QAction::triggered, this, [this, c] { SetPageColours(c); });
        colourActions_[i] = a;
    }
    pageMenu_->addAction(commandAction(ReaderCommand::FullScreen));
    pageMenu_->addSeparator();
    SetUpTypographyMenu();
    pageMenu_->addSeparator();
    SetUpPlaceMenu();
    for (int i = 0; i < 2; ++i) {
        PageBox* page = spread_->page(i);
        page->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(page, &QWidget::customContextMenuRequested, this,
                [this, page](QPoint pos) { pageMenu_->popup(page->viewport()->mapToGlobal(pos)); });
    }
}

// The whole window follows the page colours; Day is its usual look.
void BookMain::SetPageColours(PageColours colours) {
    spread_->setPageColours(colours);
    const bool day = !pagePaletteOf(colours).frame.isValid();
    for (int i = 0; i < ToolButtonCount; ++i)
        if (buttons_[i])
            buttons_[i]->setIcon(QIcon(day ? pictures_[i] : withClearGround(pictures_[i])));
    for (size_t i = 0; i < AllColours.size(); ++i)
        if (colourActions_[i]) colourActions_[i]->setChecked(AllColours[i] == colours);
    if (highlights_) highlights_->refresh(); // their ground follows the paper
    if (settings_.pageColours() == colours) return;
    settings_.setPageColours(colours);
    SaveSettings();
}

void BookMain::SaveSettings() {
    if (!settingsSavable_) return; // the damaged file it would replace is still there
    const QString error = settings_.write(settingsFile_, state_.TempFile);
    if (!error.isEmpty())
        prompts_.message(QStringLiteral("The reader's settings could not be saved.\r") + error);
}

void BookMain::SetFullScreen(bool on) {
    if (on == isFullScreen()) {
        followFullScreen();
        return;
    }
    if (on) {
        // Kept here: a window manager may drop the maximised state on its way to full screen.
        stateBeforeFullScreen_ = windowState() & ~(Qt::WindowMinimized | Qt::WindowFullScreen);
        stateKeptForFullScreen_ = true;
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowFullScreen);
    } else {
        setWindowState(stateBeforeFullScreen_);
    }
    followFullScreen();
}

// The menu's check and the Esc key follow the window, whoever changed its state.
void BookMain::followFullScreen() {
    if (QAction* a = commandAction(ReaderCommand::FullScreen)) a->setChecked(isFullScreen());
    if (QAction* a = commandAction(ReaderCommand::LeaveFullScreen)) a->setEnabled(isFullScreen());
}
