#pragma once
#include <QRect>
#include <QSize>
#include <Qt>
#include <functional>
#include <vector>

class QPoint;
class QWidget;

// A dialog with a fixed border: a title and a close box, no minimise or maximise box.
inline constexpr Qt::WindowFlags FixedDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
    Qt::MSWindowsFixedSizeDialogHint;

// Centres the window on its screen without changing its size, then lets events run.
void CenterForm(QWidget* form);

// Brings a modeless window of the reader up with this caption: out of a minimised or maximised
// state, centred when it was not on show (where it was, when it was), in front, with the focus
// on `focus`.
void bringUpModeless(QWidget* window, const QString& caption, QWidget* focus);

// Shows a dialog the way the reader makes dialogs modal: the window below is disabled,
// the dialog is shown centred, events run until the dialog hides itself, and the window
// below is enabled again. The dialog is a window of its own (as a child of the window below
// it would be disabled with it), kept above that window as its transient parent.
void runModal(QWidget* dialog, QWidget* below);

// Runs work on a thread of its own while this thread lets window events run (painting,
// timers, a resize), so a long step such as reading a big book leaves the window alive.
// Mouse and key input waits until the work is done and is then handled as usual. An
// exception of the work is thrown again here.
void runWhileEventsRun(const std::function<void()>& work);
// Waits until no such work runs any more (the program is about to end: no thread may be
// left reading while the process winds down). Called from a window event during the work,
// it waits for that work too.
void waitForBackgroundWork();

// Where a window with this frame stands out of the way of a place on the screen (a hit of
// Find, the heading the contents turned to): where it is when it leaves that place in view,
// else the first of a few places that do (the other side of the reader's window, its top and
// its bottom, then the corners of the screen), kept on the screen.
QPoint placeClearOf(const QRect& frame, const QRect& hit, const QRect& reader, const QRect& screen);
// Where a window with this frame stands, and how big, out of the way of the parts of a place
// (a hit that runs on from one page to the next has one on each): where placeClearOf puts it
// at its size when that leaves every part in view; else, when no such place is clear (a small
// screen), in the largest room the screen leaves beside, above or below the place, shrunk to
// fit it but not below `least`; and when not even that fits, in the largest room at any size.
// No part is ever under it, unless the place fills the screen.
QRect clearFrameFor(const QRect& frame, const std::vector<QRect>& parts, const QRect& reader,
                    const QRect& screen, const QSize& least);
// Moves a shown window out of the way of a place on the screen (clearFrameFor), within the
// screen of the reader's window, at the size `wanted` (its own size when empty) or shrunk to
// the room left.
void keepWindowClearOf(QWidget* window, const std::vector<QRect>& parts, const QWidget* reader,
                       QSize wanted = {});
inline void keepWindowClearOf(QWidget* window, const QRect& place, const QWidget* reader) {
    keepWindowClearOf(window, std::vector<QRect>{place}, reader);
}
