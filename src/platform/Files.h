#pragma once
#include <QString>

// True when the file opens for reading and yields at least one byte: a missing file, a
// directory and an empty file all count as absent. Reads one byte, never the whole file.
// Lets pending window events run before it returns.
bool FileIsReadable(const QString& path);

// Adds the directory separator unless the text already ends in "\" or "/".
QString withTrailingSeparator(const QString& dir);
