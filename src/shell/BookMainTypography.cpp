// The typography of the pages: justified lines, the page margins, no blank line at the top of
// a page, headings kept with their text and words broken at line ends, chosen in the page
// menu or by their keys and kept in the settings file.
#include "contents/ContentsForm.h"
#include "core/ReaderState.h"
#include "pages/Bookmark.h"
#include "pages/PaginationRun.h"
#include "pages/SpreadView.h"
#include "platform/Prompts.h"
#include "shell/BookMain.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <algorithm>

namespace {
constexpr std::array<PageMargins, 3> AllMargins{PageMargins::Narrow, PageMargins::Medium,
                                                PageMargins::Wide};
const std::array<QString, 3> MarginTexts{QStringLiteral("Narrow"),
                                         QStringLiteral("Medium (changes page numbers)"),
                                         QStringLiteral("Wide (changes page numbers)")};
} // namespace

// The typography choices stand in a submenu of their own, so that the page menu fits a small
// screen in one column.
void BookMain::SetUpTypographyMenu() {
    QMenu* typography = pageMenu_->addMenu(QStringLiteral("Typography"));
    typography->setObjectName(QStringLiteral("TypographyMenu"));
    QAction* justify = commandAction(ReaderCommand::JustifyLines);
    justify->setCheckable(true);
    typography->addAction(justify);
    QMenu* margins = typography->addMenu(QStringLiteral("Page margins"));
    margins->setObjectName(QStringLiteral("PageMarginsMenu"));
    auto* group = new QActionGroup(margins);
    group->setExclusive(true);
    for (size_t i = 0; i < AllMargins.size(); ++i) {
        QAction* a = margins->addAction(MarginTexts[i]);
        a->setCheckable(true);
        a->setChecked(i == 0);
        group->addAction(a);
        const PageMargins m = AllMargins[i];
        connect(a, &QAction::triggered, this, [this, m] { SetPageMargins(m); });
        marginActions_[i] = a;
    }
    margins->addSeparator();
    margins->addAction(commandAction(ReaderCommand::PageMargins));
    QAction* noBlank = commandAction(ReaderCommand::NoBlankLineOnTop);
    noBlank->setCheckable(true);
    typography->addAction(noBlank);
    QAction* headings = commandAction(ReaderCommand::KeepHeadings);
    headings->setCheckable(true);
    typography->addAction(headings);
    QAction* hyphenate = commandAction(ReaderCommand::Hyphenate);
    hyphenate->setCheckable(true);
    typography->addAction(hyphenate);
    // The headings of each book reach the cut as soon as the book is read, before its pages.
    connect(contentsForm_, &ContentsForm::contentsChanged, this, &BookMain::followHeadings);
}

void BookMain::followHeadings() {
    CutOptions options = pagination_->cutOptions();
    options.keepHeadingsWithText = settings_.keepHeadingsWithText();
    options.headings.clear();
    if (options.keepHeadingsWithText)
        for (const ContentsEntry& e : contentsForm_->entries())
            options.headings.push_back(e.offset);
    std::sort(options.headings.begin(), options.headings.end());
    pagination_->setCutOptions(options);
}

// At start, before any book: the choices kept in the settings file, with nothing cut.
void BookMain::applyTypography() {
    commandAction(ReaderCommand::JustifyLines)->setChecked(settings_.justifyLines());
    spread_->setJustified(settings_.justifyLines());
    for (size_t i = 0; i < AllMargins.size(); ++i)
        marginActions_[i]->setChecked(AllMargins[i] == settings_.pageMargins());
    spread_->setPageMargin(pageMarginPixels(settings_.pageMargins()));
    commandAction(ReaderCommand::NoBlankLineOnTop)->setChecked(settings_.noBlankLineOnTop());
    CutOptions options = pagination_->cutOptions();
    options.noBlankLineOnTop = settings_.noBlankLineOnTop();
    pagination_->setCutOptions(options);
    commandAction(ReaderCommand::KeepHeadings)->setChecked(settings_.keepHeadingsWithText());
    followHeadings();
    commandAction(ReaderCommand::Hyphenate)->setChecked(settings_.hyphenate());
    pagination_->setHyphenate(settings_.hyphenate());
}

// A new cut of the open book that keeps the first character on show on show, as a new page
// size does when the reader keeps the place. A cut under way starts anew instead.
void BookMain::recutKeepingPlace() {
    if (!state_.BookIsOpen) return;
    if (pagination_->isRunning()) {
        pagination_->requestRestart();
        return;
    }
    const qint64 position = TextPositionOfSpread(state_);
    pagination_->LoadPageArray(position >= 0 ? PlaceTarget{0, position} : PlaceTarget{});
}

void BookMain::SetJustifyLines(bool on) {
    commandAction(ReaderCommand::JustifyLines)->setChecked(on);
    spread_->setJustified(on);
    if (settings_.justifyLines() == on) return;
    settings_.setJustifyLines(on);
    SaveSettings();
}

void BookMain::SetPageMargins(PageMargins margins) {
    if (settings_.pageMargins() != margins && !pagesHoldFont(QString(), 0, pageMarginPixels(margins))) {
        prompts_.message(QStringLiteral("The pages are too small for these margins in the display "
                                        "font: a page would not hold even one line and its page "
                                        "number. The margins stay as they were."));
        margins = settings_.pageMargins();
    }
    for (size_t i = 0; i < AllMargins.size(); ++i)
        marginActions_[i]->setChecked(AllMargins[i] == margins);
    if (settings_.pageMargins() == margins) return;
    settings_.setPageMargins(margins);
    SaveSettings();
    spread_->setPageMargin(pageMarginPixels(margins));
    recutKeepingPlace();
}

void BookMain::SetNoBlankLineOnTop(bool on) {
    commandAction(ReaderCommand::NoBlankLineOnTop)->setChecked(on);
    if (settings_.noBlankLineOnTop() == on) return;
    settings_.setNoBlankLineOnTop(on);
    SaveSettings();
    CutOptions options = pagination_->cutOptions();
    options.noBlankLineOnTop = on;
    pagination_->setCutOptions(options);
    recutKeepingPlace();
}

void BookMain::SetKeepHeadingsWithText(bool on) {
    commandAction(ReaderCommand::KeepHeadings)->setChecked(on);
    if (settings_.keepHeadingsWithText() == on) return;
    settings_.setKeepHeadingsWithText(on);
    SaveSettings();
    if (on) takeHeadingsAside(true); // the cut needs the headings of a big book found aside
    followHeadings();
    recutKeepingPlace();
}

void BookMain::SetHyphenate(bool on) {
    commandAction(ReaderCommand::Hyphenate)->setChecked(on);
    if (settings_.hyphenate() == on) return;
    settings_.setHyphenate(on);
    SaveSettings();
    pagination_->setHyphenate(on);
    recutKeepingPlace();
}
