/*
 * Builds one fixed table that ties each reader command to its action name, menu text, key and
 * toolbar button, and answers questions about it. Rows with a toolbar button take their text from
 * the toolbar's own definitions through tip, and the open, close, quit and find rows let
 * standardOr choose a key that suits the desktop. commandDef and tooltipWithKey search that same
 * table, by command and by button, so an action and its tooltip agree on the key. The two group
 * tests and the margin cycle work on the enum values alone and don't touch the table.
 */
#include "shell/Commands.h"

#include <QList>
#include <algorithm>

namespace {
// The desktop's own key for a command where it has one, else the usual one.
QKeySequence standardOr(QKeySequence::StandardKey standard, const QKeySequence& usual) {
    // A desktop may bind several keys to one standard command, or none at all.
    const QList<QKeySequence> keys = QKeySequence::keyBindings(standard);
    // The usual key wins whenever the desktop lists it, even if not first: with the bindings
    // Ctrl+F4 and Ctrl+W for Close, the result is Ctrl+W. Only a list that holds other keys alone
    // gives its first entry. The isEmpty test must come before first(), which needs a list with at
    // least one entry.
    return keys.contains(usual) || keys.isEmpty() ? usual : keys.first();
}

// Takes a real button only, since the value is used as an index; rows marked ToolButtonCount have
// no tooltip to borrow and spell out their text.
QString tip(ToolButton b) {
    return toolButtons()[b].tooltip;
}
} // namespace

// The table is built on the first call and lives until the program ends, so references into it
// stay valid. The desktop's keys are asked for at that moment and not again. Keep the keys
// distinct, because a key shared by two rows could not tell their commands apart.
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
        {ReaderCommand::OwnLook, QStringLiteral("OwnLookCommand"),
         QStringLiteral("Show the book's own look"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L),
         ToolButtonCount},
        {ReaderCommand::Highlight, QStringLiteral("HighlightCommand"), QStringLiteral("Highlight"),
         QKeySequence(Qt::CTRL | Qt::Key_H), ToolButtonCount},
        {ReaderCommand::HighlightWithNote, QStringLiteral("HighlightWithNoteCommand"),
         QStringLiteral("Highlight with a note..."), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_H),
         ToolButtonCount},
        {ReaderCommand::HighlightYellow, QStringLiteral("HighlightYellowCommand"),
         QStringLiteral("Yellow"), QKeySequence(Qt::CTRL | Qt::Key_1), ToolButtonCount},
        {ReaderCommand::HighlightGreen, QStringLiteral("HighlightGreenCommand"),
         QStringLiteral("Green"), QKeySequence(Qt::CTRL | Qt::Key_2), ToolButtonCount},
        {ReaderCommand::HighlightBlue, QStringLiteral("HighlightBlueCommand"),
         QStringLiteral("Blue"), QKeySequence(Qt::CTRL | Qt::Key_3), ToolButtonCount},
        {ReaderCommand::HighlightPink, QStringLiteral("HighlightPinkCommand"),
         QStringLiteral("Pink"), QKeySequence(Qt::CTRL | Qt::Key_4), ToolButtonCount},
        {ReaderCommand::ChangeNote, QStringLiteral("ChangeNoteCommand"),
         QStringLiteral("Change the note..."), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N),
         ToolButtonCount},
        {ReaderCommand::RemoveHighlight, QStringLiteral("RemoveHighlightCommand"),
         QStringLiteral("Remove the highlight"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R),
         ToolButtonCount},
        {ReaderCommand::Highlights, QStringLiteral("HighlightsCommand"),
         QStringLiteral("Show the highlights"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H),
         ToolButtonCount},
        {ReaderCommand::ExportHighlights, QStringLiteral("ExportHighlightsCommand"),
         QStringLiteral("Export highlights..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E),
         ToolButtonCount},
    };
    return commands;
}

// Finds the row by its command and not by its position, so rows can be reordered for the menu
// without touching the enum. Every enumerator needs a row: the search result is dereferenced
// without a test for the end.
const CommandDef& commandDef(ReaderCommand command) {
    const auto& all = readerCommands();
    return *std::find_if(all.begin(), all.end(),
                         [command](const CommandDef& d) { return d.command == command; });
}

// Relies on the enum's order: the highlight commands stand together from Highlight to
// ExportHighlights. A new one must be declared between those two, and any other command outside
// them. OwnLook, just before Highlight, gives false.
bool isHighlightCommand(ReaderCommand command) {
    return command >= ReaderCommand::Highlight && command <= ReaderCommand::ExportHighlights;
}

// Names its commands one by one, so their order in the enum doesn't matter here.
bool isTypographyCommand(ReaderCommand command) {
    return command == ReaderCommand::JustifyLines || command == ReaderCommand::PageMargins ||
           command == ReaderCommand::NoBlankLineOnTop || command == ReaderCommand::KeepHeadings;
}

PageMargins nextPageMargins(PageMargins margins) {
    // There is no default case, so a compiler that checks switches over enums can point out a
    // margin added later but not handled here.
    switch (margins) {
    case PageMargins::Narrow:
        return PageMargins::Medium;
    case PageMargins::Medium:
        return PageMargins::Wide;
    case PageMargins::Wide:
        // The widest margin leaves the switch and wraps round to Narrow below, so three steps from
        // any margin lead back to it.
        break;
    }
    return PageMargins::Narrow;
}

// Expects a real button: ToolButtonCount would match the first row that has no button, and then be
// used as an index. The key is written in the platform's native form, so its look can differ
// between desktops.
QString tooltipWithKey(ToolButton button) {
    for (const CommandDef& d : readerCommands())
        if (d.button == button)
            return toolButtons()[button].tooltip + QStringLiteral(" (") +
                   d.key.toString(QKeySequence::NativeText) + QLatin1Char(')');
    // A button that no command names keeps its plain tooltip, without brackets.
    return toolButtons()[button].tooltip;
}
