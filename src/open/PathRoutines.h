#pragma once
// Taking a book path apart: its file name, directory part and short name (platform/Paths.h),
// and its extension. Both "\" and "/" separate directories.
#include "platform/Paths.h"

#include <QString>

// The extension of the file name, in upper case: C:\Texts\a.b.txt gives TXT. A name
// without a dot gives "TXT"; a name ending in a dot gives the empty text.
QString GetFileExtension(const QString& path);
