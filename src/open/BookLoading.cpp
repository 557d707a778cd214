/*
 * Prepares the book and then reads the file that results, turning a failure of either step into a
 * reading whose error begins with a path.
 */
#include "open/BookLoading.h"

#include "open/OpenPipeline.h"

RichTextControl::Reading ReadBookAsOpened(const QString& path, const QString& workDir,
                                          BookLoadType previousType) {
    const BookToLoad book = PrepareBook(path, workDir, previousType);
    // A conversion's reason never names the book.
    if (!book.error.isEmpty())
        return RichTextControl::Reading{
            std::nullopt, path + QStringLiteral(": ") + book.error, {}, {}, {}};
    RichTextControl::Reading reading = RichTextControl::readFile(book.path, book.type);
    // After a conversion, book.path can differ from path.
    if (!reading.text) reading.error = book.path + QStringLiteral(": ") + reading.error;
    return reading;
}
