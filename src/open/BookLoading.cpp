#include "open/BookLoading.h"

#include "formats/BookFormats.h"
#include "open/PathRoutines.h"

#include <QDir>

RichTextControl::Reading ReadBookAsOpened(const QString& path, const QString& workDir,
                                          int previousType) {
    const QString extension = GetFileExtension(path);
    const int type = LoadTypeForExtension(extension, previousType);
    const BookFormat* format = BookFormatForExtension(extension);
    if (!format || !format->converter) {
        RichTextControl::Reading reading = RichTextControl::readFile(path, type);
        if (!reading.text) reading.error = path + QStringLiteral(": ") + reading.error;
        return reading;
    }
    const QString textPath = QDir(workDir).filePath(GetShortName(path) + QStringLiteral(".txt"));
    const ConversionResult converted = format->converter->convert(path, textPath);
    if (!converted.written) {
        // The markup reader names the file its reason is about; the EPUB reader's reasons are
        // about the book.
        QString why = converted.error;
        if (!why.contains(path) && !why.contains(textPath)) why = path + QStringLiteral(": ") + why;
        return RichTextControl::Reading{std::nullopt, why};
    }
    RichTextControl::Reading reading = RichTextControl::readFile(textPath, type);
    if (!reading.text) reading.error = textPath + QStringLiteral(": ") + reading.error;
    return reading;
}
