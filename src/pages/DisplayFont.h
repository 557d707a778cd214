#pragma once
// The display font the pages are shown in: what Book.prf holds at start, its save, and
// whether a font chosen in the font dialog changes it. No widget: the window applies the
// font to its page boxes and shows the messages.
#include "shelf/PrefFiles.h"

#include <QString>
#include <optional>

struct ReaderState;

// What the start-up does with Book.prf.
struct DisplayFontAtStart {
    std::optional<FontSetting> font; // the font Book.prf holds; none keeps the design font
    QString message;                 // for the reader, when Book.prf could not be read or made
    bool prefFileUnreadable = false; // Book.prf is there but not to be read: left alone
};

// Reads the display font from Book.prf, or creates Book.prf with `current` (the design font)
// when there is none.
DisplayFontAtStart LoadDisplayFont(const ReaderState& s, const FontSetting& current);

// Writes the font lines of Book.prf; the message for the reader when that failed, else empty.
// A Book.prf that could not be read at start is left as it is.
QString SaveDisplayFont(const ReaderState& s, const FontSetting& font);

// The font to change to after the font dialog, which opened on `current` and gave back
// name and size: none when the choice is the display font already or its size rounds to
// no point.
std::optional<FontSetting> ChangedDisplayFont(const FontSetting& current, const QString& name,
                                              double size);
