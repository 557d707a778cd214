#pragma once
// The reader's commands with their keys: the seven toolbar commands, Find, the contents
// window, turning the pages, the full screen, reading markup books as web pages, the
// typography of the pages, showing a book's own look and the highlights. Each has one
// key, shown in the toolbar tooltip and in the page boxes' context menu. A command of a toolbar
// button is enabled exactly when its button is.
//
// A new command is one more row here and one more case in BookMain::RunCommand.
#include "platform/ReaderSettings.h"
#include "shell/Toolbar.h"

#include <QKeySequence>
#include <QString>
#include <vector>

enum class ReaderCommand {
    Open,
    Close,
    AddToList,
    Bookmark,
    Index,
    Contents,
    ChangeFont,
    Quit,
    Find,
    FindNext,
    FindPrevious,
    NextSpread,
    PreviousSpread,
    FullScreen,
    LeaveFullScreen,
    WebPageMarkup,
    JustifyLines,
    PageMargins,
    NoBlankLineOnTop,
    KeepHeadings,
    OwnLook,
    Highlight,
    HighlightWithNote,
    HighlightYellow,
    HighlightGreen,
    HighlightBlue,
    HighlightPink,
    ChangeNote,
    RemoveHighlight,
    Highlights,
    ExportHighlights,
};

struct CommandDef {
    ReaderCommand command;
    QString name;      // the object name of its action
    QString text;      // in the context menu; empty: not in the menu
    QKeySequence key;  // the key that gives it from anywhere in the window
    ToolButton button; // its toolbar button; ToolButtonCount for none
};

// Every command in the order of the context menu.
const std::vector<CommandDef>& readerCommands();
const CommandDef& commandDef(ReaderCommand command);

// The commands on highlights, which the page menu shows together, the colours in a menu.
bool isHighlightCommand(ReaderCommand command);

// The commands of the pages' typography, which the page menu shows beside their choices.
bool isTypographyCommand(ReaderCommand command);
// Narrow, medium, wide, and narrow again.
PageMargins nextPageMargins(PageMargins margins);

// A toolbar button's tooltip with its key: "View the Reading List (Ctrl+O)".
QString tooltipWithKey(ToolButton button);
