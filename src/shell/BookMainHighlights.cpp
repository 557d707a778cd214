// The highlights: their commands and their part of the page menu, and the book they follow,
// placed in its text whenever it is cut, their list's pages known once the cut is whole.
#include "core/ReaderState.h"
#include "highlights/HighlightsForm.h"
#include "highlights/PageHighlights.h"
#include "pages/PaginationRun.h"
#include "pages/Paginator.h"
#include "pages/SpreadView.h"
#include "platform/PageBox.h"
#include "shell/BookMain.h"

#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QMenu>

namespace {
constexpr std::array<std::pair<ReaderCommand, HighlightColour>, 4> ColourCommands{{
    {ReaderCommand::HighlightYellow, HighlightColour::Yellow},
    {ReaderCommand::HighlightGreen, HighlightColour::Green},
    {ReaderCommand::HighlightBlue, HighlightColour::Blue},
    {ReaderCommand::HighlightPink, HighlightColour::Pink},
}};
} // namespace

void BookMain::SetUpHighlights() {
    highlights_ = new PageHighlights(*this, spread_->page(0), spread_->page(1), this);
    connect(pagination_, &PaginationRun::cutStarted, this, [this] {
        highlights_->setPagesKnown(false);
        followHighlights();
    });
    connect(pagination_, &PaginationRun::runFinished, this, [this] {
        followHighlights();
        highlights_->setPagesKnown(true);
        highlights_->refresh();
    });
    connect(spread_, &SpreadView::spreadShown, highlights_, &PageHighlights::refresh);
}

// The open book's highlights are kept by its path on the reading list, or by its own path.
QString BookMain::highlightsBook() const {
    if (!state_.BookIsOpen) return QString();
    const QString listed = listedBookPath();
    return listed.isEmpty() ? state_.CurrentBookPath : listed;
}

void BookMain::followHighlights() {
    if (!state_.BookIsOpen) {
        highlights_->close();
        return;
    }
    highlights_->follow(highlightsBook(), paginationSource(rtfPage_.text()));
}

// After the page commands: highlight (in the colour used last, in one of the four, with a
// note), and for a highlight a click selected its note and its removal; the list and the
// export. The menu offers what fits what is selected as it opens.
void BookMain::SetUpHighlightsMenu() {
    pageMenu_->addSeparator();
    pageMenu_->addAction(commandAction(ReaderCommand::Highlight));
    pageMenu_->addAction(commandAction(ReaderCommand::HighlightWithNote));
    QMenu* colours = pageMenu_->addMenu(QStringLiteral("Highlight colour"));
    colours->setObjectName(QStringLiteral("HighlightColourMenu"));
    auto* group = new QActionGroup(colours);
    for (const auto& [command, colour] : ColourCommands) {
        QAction* a = commandAction(command);
        a->setCheckable(true);
        group->addAction(a);
        colours->addAction(a);
    }
    pageMenu_->addAction(commandAction(ReaderCommand::ChangeNote));
    pageMenu_->addAction(commandAction(ReaderCommand::RemoveHighlight));
    pageMenu_->addAction(commandAction(ReaderCommand::Highlights));
    pageMenu_->addAction(commandAction(ReaderCommand::ExportHighlights));
    connect(pageMenu_, &QMenu::aboutToShow, this, [this] {
        const bool open = state_.BookIsOpen;
        const int selected = highlights_->selectedHighlight();
        const bool passage = highlights_->selectedPassage().has_value();
        commandAction(ReaderCommand::Highlight)->setVisible(selected < 0);
        commandAction(ReaderCommand::Highlight)->setEnabled(passage);
        commandAction(ReaderCommand::HighlightWithNote)->setVisible(selected < 0);
        commandAction(ReaderCommand::HighlightWithNote)->setEnabled(passage);
        commandAction(ReaderCommand::ChangeNote)->setVisible(selected >= 0);
        commandAction(ReaderCommand::RemoveHighlight)->setVisible(selected >= 0);
        commandAction(ReaderCommand::Highlights)->setEnabled(open);
        commandAction(ReaderCommand::ExportHighlights)
            ->setEnabled(open && !highlights_->book().highlights().empty());
        // The colour of the selected highlight, else the one the next takes.
        const HighlightColour current =
            selected >= 0 ? highlights_->book().highlights()[static_cast<size_t>(selected)].colour
                          : highlights_->book().lastColour();
        for (const auto& [command, colour] : ColourCommands) {
            commandAction(command)->setEnabled(passage || selected >= 0);
            commandAction(command)->setChecked(colour == current);
        }
    });
}

void BookMain::RunHighlightCommand(ReaderCommand command) {
    if (!state_.BookIsOpen) return;
    for (const auto& [c, colour] : ColourCommands)
        if (c == command) {
            highlights_->highlightIn(colour);
            return;
        }
    switch (command) {
    case ReaderCommand::Highlight:
        highlights_->highlight();
        break;
    case ReaderCommand::HighlightWithNote:
        highlights_->highlightWithNote();
        break;
    case ReaderCommand::ChangeNote:
        highlights_->changeNote();
        break;
    case ReaderCommand::RemoveHighlight:
        highlights_->removeSelected();
        break;
    case ReaderCommand::Highlights: {
        // "Highlights in" the name the window's caption gives the book.
        const QString caption = windowTitle();
        const qsizetype dash = caption.indexOf(QStringLiteral(" - "));
        highlights_->showList(dash < 0 ? QString()
                                       : QStringLiteral("Highlights in ") + caption.mid(dash + 3));
        break;
    }
    case ReaderCommand::ExportHighlights: {
        const BookEntry* entry = state_.BookIsListed ? CurrentBookEntry(state_) : nullptr;
        QString title = state_.CurrentBookOwnTitle;
        if (title.trimmed().isEmpty() && entry) title = entry->BookTitle;
        if (title.trimmed().isEmpty()) title = QFileInfo(state_.CurrentBookPath).completeBaseName();
        highlights_->exportMarkdown(title, state_.CurrentBookOwnAuthor);
        break;
    }
    default:
        break;
    }
}
