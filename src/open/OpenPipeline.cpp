/*
 * Answers the open command's questions about a chosen file and words what the reader is told.
 * PrepareBook looks up the kind of book by extension and, where that kind has a converter, reads,
 * converts and writes the text, handing back the first failure in the error field. The message
 * functions build on bookNotOpenedMessage, and AfterFailedLoad also tidies up an import before
 * choosing which path the message names.
 */
#include "open/OpenPipeline.h"

#include "core/ReaderState.h"
#include "formats/BookFormats.h"
#include "formats/ConvertedText.h"
#include "open/PathRoutines.h"
#include "platform/Files.h"

#include <QDir>
#include <QFileInfo>

QString ConversionStatus(const QString& chosen) {
    const BookFormat* format = BookFormatForExtension(GetFileExtension(chosen));
    // A kind that is unknown and a kind without a converter both load as they are, so both give an
    // empty status.
    return format && format->converter ? format->converter->status : QString();
}

BookToLoad PrepareBook(const QString& chosen, const QString& textDir, BookLoadType previousType) {
    const QString extension = GetFileExtension(chosen);
    BookToLoad book;
    // The chosen file is the answer until a text has been written: the returns below, with or
    // without an error, leave this path in place. The load type also comes from the chosen file's
    // extension and is kept for the converted text.
    book.path = chosen;
    book.type = LoadTypeForExtension(extension, previousType);
    const BookFormat* format = BookFormatForExtension(extension);
    if (!format || !format->converter) return book;
    book.converted = true;
    // The file is read once: its bytes make the text and name the source it keeps.
    const FileBytes file = readRegularFile(chosen, format->converter->maxBytes);
    if (file.status != ReadStatus::Ok) {
        book.error =
            readFailureReason(chosen, file.status, file.error, format->converter->maxBytes);
        return book;
    }
    const ConvertedBook converted = format->converter->convert(file.bytes);
    // Taken over before the outcome is checked, so they are passed on even when the conversion
    // failed.
    book.tooLong = converted.tooLong;
    book.title = converted.title;
    book.author = converted.author();
    if (!converted.ok()) {
        book.error = converted.failure;
        return book;
    }
    const WrittenText written = writeConvertedText(textDir, GetShortName(chosen),
                                                   SourceFile::of(chosen, file.bytes), converted);
    if (!written.failure.isEmpty()) {
        book.error = written.failure;
        return book;
    }
    book.path = written.path;
    return book;
}

QString ConversionFailureMessage(const QString& chosen, const QString& error) {
    return bookNotOpenedMessage(chosen, asSentence(error));
}

// Meant for an import that was carried out: anything other than Copied is worded as moved, Left
// included.
QString ImportedMessage(const ImportResult& imported, const QString& bookDir) {
    QString text =
        QStringLiteral("'") + GetShortName(imported.path) + QStringLiteral("' has been ") +
        (imported.done == Imported::Copied ? QStringLiteral("copied") : QStringLiteral("moved")) +
        QStringLiteral(" to ") + bookDir;
    if (!imported.nameTakenBy.isEmpty())
        text += QStringLiteral("\rA different book already has the name %1 there, so this "
                               "one is now %2.")
                    .arg(QFileInfo(imported.nameTakenBy).fileName(), imported.path);
    return text;
}

QString OpenBookCaption(const ReaderState& s) {
    const BookEntry* entry = CurrentBookEntry(s);
    if (s.BookIsListed && entry && !entry->BookTitle.isEmpty()) return entry->BookTitle.trimmed();
    return s.CurrentBookPath;
}

FailedLoad AfterFailedLoad(const QString& chosen, const ImportResult& imported,
                           const QString& reason) {
    // Removal is tried for a copy alone, never for a moved book, whose file may be the only one.
    // If the copy can't be removed, the message names it and it stays the open book's path.
    if (imported.done == Imported::Copied && RemoveImportedCopy(chosen, imported.path))
        return {chosen, bookNotOpenedMessage(chosen, reason)};
    QString message = bookNotOpenedMessage(imported.path, reason);
    if (imported.done == Imported::Moved)
        message += QLatin1Char('\r') + movedBookStaysMessage(imported.path);
    return {imported.path, message};
}

QString bookNotOpenedMessage(const QString& path, const QString& reason) {
    QString text = QStringLiteral("The book ") + path + QStringLiteral(" could not be opened.");
    if (!reason.isEmpty()) text += QLatin1Char('\r') + reason;
    return text;
}

QString asSentence(const QString& clause) {
    if (clause.isEmpty()) return clause;
    QString sentence = clause;
    sentence[0] = sentence[0].toUpper();
    if (!sentence.endsWith(QLatin1Char('.'))) sentence += QLatin1Char('.');
    return sentence;
}

QString movedBookStaysMessage(const QString& path) {
    return QStringLiteral("The file has been moved and is now at ") + path + QLatin1Char('.');
}
