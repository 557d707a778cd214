#pragma once
// The seven toolbar commands: keys, pictures, tooltips and the rules that enable them.
#include <QString>
#include <array>

struct ReaderState;

struct ToolButtonDef {
    QString key;
    QString picture;   // at 15 or more bits per pixel
    QString picture16; // below 15 bits per pixel
    QString tooltip;
};

enum ToolButton {
    OpenButton,
    CloseButton,
    AddToListButton,
    BookmarkButton,
    IndexButton,
    ChangeFontButton,
    QuitButton,
    ToolButtonCount
};

const std::array<ToolButtonDef, ToolButtonCount>& toolButtons();

// The picture file of each button, in toolbar order, for a screen of this colour depth.
std::array<QString, ToolButtonCount> pictureFilesFor(int bitsPerPixel);

// The start-up message that names the colour depth: "24-bit color".
QString colorDepthMessage(int bitsPerPixel);

// The enabled state of every button after EnableButtons. `current` holds the states before
// the call: the index button keeps its state in some cases. cutAnew: the call ends a load or
// a new pagination (a resize, a font change), which does not change whether the book may
// have an index, so a book opened from the reading list keeps its index button as it was
// before.
std::array<bool, ToolButtonCount> enabledButtons(const ReaderState& s,
                                                 const std::array<bool, ToolButtonCount>& current,
                                                 bool cutAnew = false);

// The caption of the index window for the main window's caption: the book name is what
// follows the first "-" less one character, trimmed; "Index for " goes in front.
QString indexFormCaption(const QString& mainCaption);
