#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// The characters of a book file loaded as plain text: a byte-order mark decides (UTF-8,
// UTF-16LE/BE); else valid UTF-8; else the guess of uchardet; else Windows-1252. Line
// breaks are kept as they are. Returns nothing for data that is not text (binary).
std::optional<QString> decodePlainBook(const QByteArray& bytes);
