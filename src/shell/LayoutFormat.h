#pragma once
// The window layout file LayOut.prf: 37 lines of one number each. Line 1 is the window
// state of the main window (0 normal, 1 minimised, 2 maximised); lines 2 to 37 are
// positions and sizes of its controls in twips.
#include <QLocale>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

inline constexpr int LayoutLineCount = 37;

// The values to write, line 1 at index 0.
using LayoutValues = std::array<double, LayoutLineCount>;

// A number in the plain print form: a blank (or "-" for a negative value), the value, a
// blank. A whole value has no decimal point; a fraction has at most seven significant
// digits and the decimal separator of the locale. The value is taken as a single-precision
// number, as the layout stores it.
QString layoutNumberText(double value, const QLocale& locale = QLocale());

// One line read back as a 16-bit integer: blanks ignored, "," or "." (or the locale's own
// separator) as decimal separator, a fraction rounded to the nearest whole number with a
// half going to the even neighbour (12.5 gives 12, 13.5 gives 14). Nothing when the line is
// not a number or the rounded value lies outside -32768..32767.
std::optional<qint16> parseLayoutNumber(const QString& line, const QLocale& locale = QLocale());

// The 37 lines of the file.
QStringList formatLayoutLines(const LayoutValues& values, const QLocale& locale = QLocale());

struct LayoutRead {
    // Each line's value; nothing for a missing line or one that is no 16-bit number.
    std::array<std::optional<qint16>, LayoutLineCount> values{};
    // True when all 37 lines were read.
    bool complete = false;
    // Line 1 when it holds 0, 1 or 2; otherwise the file is unusable and the reader starts
    // maximised.
    std::optional<int> windowState;
};

// Reads the lines of a layout file. Never fails: a short or damaged file gives what it can.
LayoutRead parseLayoutLines(const QStringList& lines, const QLocale& locale = QLocale());

// Reads the layout file; a file that cannot be read gives an empty result (no window state).
LayoutRead ReadLayoutFile(const QString& path, const QLocale& locale = QLocale());

// Writes the layout file in one step through tempFile; an error text on failure, the old
// file then left as it was.
QString WriteLayoutFile(const QString& path, const QString& tempFile, const LayoutValues& values,
                        const QLocale& locale = QLocale());
