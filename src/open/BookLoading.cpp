#include "open/BookLoading.h"

#include "open/OpenPipeline.h"

RichTextControl::Reading ReadBookAsOpened(const QString& path, const QString& workDir,
                                          BookLoadType previousType) {
    const BookToLoad book = PrepareBook(path, workDir, previousType);
    if (!book.error.isEmpty()) {
        // The markup reader names the file its reason is about; the EPUB reader's reasons are
        // about the book.
        QString why = book.error;
        if (!why.contains(path) && !why.contains(book.path))
            why = path + QStringLiteral(": ") + why;
        return RichTextControl::Reading{std::nullopt, why, {}};
    }
    RichTextControl::Reading reading = RichTextControl::readFile(book.path, book.type);
    if (!reading.text) reading.error = book.path + QStringLiteral(": ") + reading.error;
    return reading;
}
