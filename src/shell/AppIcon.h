#pragma once

#include <QIcon>

// The application's icon, an open book with a red ribbon, in every size the desktop's icon
// theme asks for (the same pictures the installed menu entry shows). Set once on the
// application, it is the icon of every window of the reader.
QIcon ApplicationIcon();
