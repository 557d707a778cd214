#include "shell/Commands.h"

#include <QList>
#include <algorithm>

namespace {
// The desktop's own key for a command where it has one, else the usual one.
QKeySequence standardOr(QKeySequence::StandardKey standard, const QKeySequence& usual) {
    const QList<QKeySequence> keys = QKeySequence::keyBindings(standard);
    return keys.contains(usual) || keys.isEmpty() ? usual : keys.first();
}

QString tip(ToolButton b) {
    return toolButtons()[b].tooltip;
}
} // namespace

const std::vector<CommandDef>& readerCommands() {
    static const std::vector<CommandDef> commands{
        {ReaderCommand::Open, QStringLiteral("OpenCommand"), tip(OpenButton),
         standardOr(QKeySequence::Open, QKeySequence(Qt::CTRL | Qt::Key_O)), OpenButton},
        {ReaderCommand::Close, QStringLiteral("CloseCommand"), tip(CloseButton),
         standardOr(QKeySequence::Close, QKeySequence(Qt::CTRL | Qt::Key_W)), CloseButton},
        {ReaderCommand::AddToList, QStringLiteral("AddToListCommand"), tip(AddToListButton),
         QKeySequence(Qt::CTRL | Qt::Key_L), AddToListButton},
        {ReaderCommand::Bookmark, QStringLiteral("BookmarkCommand"), tip(BookmarkButton),
         QKeySequence(Qt::CTRL | Qt::Key_D), BookmarkButton},
        {ReaderCommand::Index, QStringLiteral("IndexCommand"), tip(IndexButton),
         QKeySequence(Qt::CTRL | Qt::Key_I), IndexButton},
        {ReaderCommand::Contents, QStringLiteral("ContentsCommand"),
         QStringLiteral("Show the contents"), QKeySequence(Qt::CTRL | Qt::Key_T), ToolButtonCount},
        {ReaderCommand::ChangeFont, QStringLiteral("ChangeFontCommand"), tip(ChangeFontButton),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), ChangeFontButton},
        {ReaderCommand::Quit, QStringLiteral("QuitCommand"), tip(QuitButton),
         standardOr(QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q)), QuitButton},
        {ReaderCommand::Find, QStringLiteral("FindCommand"), QStringLiteral("Find..."),
         standardOr(QKeySequence::Find, QKeySequence(Qt::CTRL | Qt::Key_F)), ToolButtonCount},
        {ReaderCommand::FindNext, QStringLiteral("FindNextCommand"), QStringLiteral("Find next"),
         QKeySequence(Qt::Key_F3), ToolButtonCount},
        {ReaderCommand::FindPrevious, QStringLiteral("FindPreviousCommand"),
         QStringLiteral("Find previous"), QKeySequence(Qt::SHIFT | Qt::Key_F3), ToolButtonCount},
        {ReaderCommand::NextSpread, QStringLiteral("NextSpreadCommand"),
         QStringLiteral("Next pages"), QKeySequence(Qt::Key_Space), ToolButtonCount},
        {ReaderCommand::PreviousSpread, QStringLiteral("PreviousSpreadCommand"),
         QStringLiteral("Previous pages"), QKeySequence(Qt::SHIFT | Qt::Key_Space),
         ToolButtonCount},
        {ReaderCommand::FullScreen, QStringLiteral("FullScreenCommand"),
         QStringLiteral("Full screen"), QKeySequence(Qt::Key_F11), ToolButtonCount},
        {ReaderCommand::LeaveFullScreen, QStringLiteral("LeaveFullScreenCommand"), QString(),
         QKeySequence(Qt::Key_Escape), ToolButtonCount},
        {ReaderCommand::WebPageMarkup, QStringLiteral("WebPageCommand"),
         QStringLiteral("Read markup books as web pages"),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W), ToolButtonCount},
        {ReaderCommand::JustifyLines, QStringLiteral("JustifyLinesCommand"),
         QStringLiteral("Justify lines"), QKeySequence(Qt::CTRL | Qt::Key_J), ToolButtonCount},
        {ReaderCommand::PageMargins, QStringLiteral("PageMarginsCommand"),
         QStringLiteral("Next page margins"), QKeySequence(Qt::CTRL | Qt::Key_M),
         ToolButtonCount},
        {ReaderCommand::NoBlankLineOnTop, QStringLiteral("NoBlankLineOnTopCommand"),
         QStringLiteral("No blank line at the top of a page (changes page numbers)"),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B), ToolButtonCount},
        {ReaderCommand::KeepHeadings, QStringLiteral("KeepHeadingsCommand"),
         QStringLiteral("Keep headings with their text (changes page numbers)"),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K), ToolButtonCount},
        {ReaderCommand::Hyphenate, QStringLiteral("HyphenateCommand"),
         QStringLiteral("Hyphenate (changes page numbers)"),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Y), ToolButtonCount},
        {ReaderCommand::OwnLook, QStringLiteral("OwnLookCommand"),
         QStringLiteral("Show the book's own look"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L),
         ToolButtonCount},
    };
    return commands;
}

const CommandDef& commandDef(ReaderCommand command) {
    const auto& all = readerCommands();
    return *std::find_if(all.begin(), all.end(),
                         [command](const CommandDef& d) { return d.command == command; });
}

bool isTypographyCommand(ReaderCommand command) {
    return command == ReaderCommand::JustifyLines || command == ReaderCommand::PageMargins ||
           command == ReaderCommand::NoBlankLineOnTop || command == ReaderCommand::KeepHeadings ||
           command == ReaderCommand::Hyphenate;
}

PageMargins nextPageMargins(PageMargins margins) {
    switch (margins) {
    case PageMargins::Narrow:
        return PageMargins::Medium;
    case PageMargins::Medium:
        return PageMargins::Wide;
    case PageMargins::Wide:
        break;
    }
    return PageMargins::Narrow;
}

QString tooltipWithKey(ToolButton button) {
    for (const CommandDef& d : readerCommands())
        if (d.button == button)
            return toolButtons()[button].tooltip + QStringLiteral(" (") +
                   d.key.toString(QKeySequence::NativeText) + QLatin1Char(')');
    return toolButtons()[button].tooltip;
}
