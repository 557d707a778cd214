#pragma once
// What the bytes of a text file say about their encoding before any guess: rules that the
// reader's own files and the book readers share.
#include <QByteArrayView>
#include <QString>
#include <QStringConverter>
#include <optional>

// UTF-16 without a byte-order mark, told by its zero bytes: text in Latin letters has one in
// every other place. The sample is the start of the file.
std::optional<QStringConverter::Encoding> unmarkedUtf16Encoding(QByteArrayView sample);

// The character Windows-1252 gives a byte: Latin-1 with printable characters (curly quotes,
// dashes, the euro sign) at 0x80 to 0x9F. The five bytes the code page leaves free there
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) keep their own value, as Windows reads them.
char16_t windows1252Char(unsigned char byte);

// The bytes read as Windows-1252, one character each.
QString decodeWindows1252(QByteArrayView bytes);
