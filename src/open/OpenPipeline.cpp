#include "open/OpenPipeline.h"

#include "core/ReaderHost.h"
#include "core/ReaderState.h"
#include "formats/BookFormats.h"
#include "open/Import.h"
#include "open/MoveCopyForm.h"
#include "open/PathRoutines.h"
#include "platform/Prompts.h"

QString bookNotOpenedMessage(const QString& path, const QString& reason) {
    QString text = QStringLiteral("The book ") + path + QStringLiteral(" could not be opened.");
    if (!reason.isEmpty()) text += QLatin1Char('\r') + reason;
    return text;
}

QString movedBookStaysMessage(const QString& path) {
    return QStringLiteral("The file has been moved and is now at ") + path + QLatin1Char('.');
}

namespace {

// The bookshelf has already closed the book that was open and marked the chosen one open:
// with the chosen one failed, no book is open and no command may act on one. The index
// entries of the book that was open go too, so that none of its words is ever stored for
// another book.
void abandonBook(ReaderHost& host, OpenSteps& steps, const QString& message) {
    ReaderState& s = host.state();
    host.CloseCurrentBook(true);
    steps.clearIndexLists();
    s.BookIsOpen = false;
    s.BookIsListed = false;
    steps.UpdateProcessLabel(QString());
    host.EnableButtons();
    host.prompts().message(message);
}

} // namespace

void OpenAndLoadABook(ReaderHost& host, OpenSteps& steps) {
    ReaderState& s = host.state();
    const QString chosen = steps.OfferBookList();
    if (chosen.isEmpty()) return;
    s.CurrentBookPath = chosen;

    const QString extension = GetFileExtension(s.CurrentBookPath);
    s.BookFileType = LoadTypeForExtension(extension, s.BookFileType);
    // A markup or EPUB book is turned into a text file in the book directory, which is then
    // opened in its place. A book that cannot be converted writes nothing there.
    const BookFormat* format = BookFormatForExtension(extension);
    if (format && format->converter) {
        const BookConverter& converter = *format->converter;
        steps.UpdateProcessLabel(converter.status);
        s.BookFileType = format->loadType;
        const QString textPath =
            s.BookDir + GetShortName(s.CurrentBookPath) + QStringLiteral(".txt");
        const ConversionResult result = converter.convert(s.CurrentBookPath, textPath);
        if (result.tooLong) host.prompts().message(MarkupTooLongMessage);
        if (!result.written) {
            // The text file could not be written: say so and open nothing.
            abandonBook(host, steps, converter.failureMessage(s.CurrentBookPath, result.error));
            return;
        }
        s.CurrentBookPath = textPath;
    }

    // What the import did with the book, for a load that fails: a copy this command made is
    // removed again, a moved book stays in the book directory and the reader is told where.
    const QString chosenPath = s.CurrentBookPath;
    int moved = 0;
    if (!s.BookIsListed) {
        QString newPath;
        moved = OfferCopyMove(host, s.CurrentBookPath, newPath);
        if (moved == 1 || moved == 2) {
            s.CurrentBookPath = newPath;
            host.prompts().message(
                QStringLiteral("'") + GetShortName(s.CurrentBookPath) +
                QStringLiteral("' has been ") +
                (moved == 1 ? QStringLiteral("copied") : QStringLiteral("moved")) +
                QStringLiteral(" to ") + s.BookDir);
        }
    }

    steps.setBusyPointer(true);
    steps.UpdateProcessLabel(QStringLiteral("Opening Book"));
    if (steps.SuccessfullyOpenedFile(s.CurrentBookPath, s.BookFileType)) {
        host.DisableButtons();
        steps.clearIndexLists();
        QString caption = s.CurrentBookPath;
        if (s.BookIsListed && s.CurrentBookIndex >= 0 &&
            static_cast<size_t>(s.CurrentBookIndex) < s.Books.size() &&
            !s.Books[s.CurrentBookIndex].BookTitle.isEmpty())
            caption = s.Books[s.CurrentBookIndex].BookTitle.trimmed();
        host.ModifyUserInterface(0, caption);
        steps.UpdateProcessLabel(QStringLiteral("Formatting pages"));
        steps.LoadPageArray();
        if (s.BookIsListed) {
            s.OpenedUnlisted = false;
            steps.UpdateProcessLabel(QStringLiteral("Loading index"));
            steps.LoadPreviousIndex();
            if (s.PageCount > 2) steps.enableIndexButton();
        } else {
            s.OpenedUnlisted = true;
        }
    } else {
        steps.setBusyPointer(false);
        QString message = bookNotOpenedMessage(s.CurrentBookPath, steps.loadFailure());
        if (moved == 1 && RemoveImportedCopy(chosenPath, s.CurrentBookPath)) {
            // The copy is gone: the book the reader chose is the one that could not be opened.
            message = bookNotOpenedMessage(chosenPath, steps.loadFailure());
            s.CurrentBookPath = chosenPath;
        } else if (moved == 2) {
            message += QLatin1Char('\r') + movedBookStaysMessage(s.CurrentBookPath);
        }
        abandonBook(host, steps, message);
        return;
    }
    steps.setBusyPointer(false);
    steps.UpdateProcessLabel(QString());
}
