#pragma once
#include <Qt>

class QWidget;

// A dialog with a fixed border: a title and a close box, no minimise or maximise box.
inline constexpr Qt::WindowFlags FixedDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
    Qt::MSWindowsFixedSizeDialogHint;

// Centres the window on its screen without changing its size, then lets events run.
void CenterForm(QWidget* form);

// Shows a dialog the way the reader makes dialogs modal: the window below is disabled,
// the dialog is shown centred, events run until the dialog hides itself, and the window
// below is enabled again.
void runModal(QWidget* dialog, QWidget* below);
