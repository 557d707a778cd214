#pragma once
// Taking a path apart. Both "\" and "/" separate directories, so paths written the Windows
// way and POSIX paths are read alike.
#include <QString>

// The file name of a path: everything after its last "\" or "/".
QString FileNamePart(const QString& path);

// The directory part of a path: everything up to and including its last "\" or "/";
// empty when the path holds no separator.
QString DirectoryPart(const QString& path);

// The file name without its directory and without its last extension: C:\Texts\a.b.txt
// gives a.b; a name without a dot is returned whole. The base name that the caption, the
// suggested title and the names of converted and imported books are made from.
QString GetShortName(const QString& InString);
