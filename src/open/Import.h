#pragma once
// The file side of bringing a book into the book directory: where it goes, whether it is
// there already, and the copy and the move.
#include <QString>

// The choices of the move/copy dialog, numbered as its option buttons.
enum class ImportChoice { Move = 0, Copy = 1, Leave = 2 };

// The path the book gets in the book directory: bookDir, the short name, ".", and the
// extension as GetFileExtension gives it (story.txt gives story.TXT, notes gives notes.TXT).
QString ImportTargetPath(const QString& bookDir, const QString& currentPath);

// The n-th name of the book in the book directory: the target path for 1, and for 2, 3, ...
// the short name with "-n" put before the extension (notes-2.TXT, notes-3.TXT).
QString ImportTargetPath(const QString& bookDir, const QString& currentPath, int n);

// Whether the book already lies in the book directory: its directory part equals bookDir,
// ignoring letter case and whether "\" or "/" separates. A subdirectory does not count.
bool IsInBookDir(const QString& bookDir, const QString& currentPath);

// What became of the book.
enum class Imported { Left, Copied, Moved };

struct ImportResult {
    Imported done = Imported::Left;
    QString path;  // the path to open
    QString error; // why a copy or a move failed (Left, the original is opened); else empty
    // The different book that holds the name the book would have had, when the book took a
    // free name beside it; else empty.
    QString nameTakenBy;
};

// Carries out the choice. Copy and Move write the book to a fresh file in bookDir, check it
// against the original and only then give it its name. A file of that name that holds the
// same bytes is replaced; anything else of that name (another book, a folder, a file that
// cannot be read) is never touched: the book takes the first of its names (notes-2.TXT,
// notes-3.TXT, ...) that is free or holds the same bytes, and nameTakenBy tells so. Move then
// deletes the original, once the copy is in place; a failed deletion is ignored (the book
// is in both places). When the copy fails nothing is deleted and the result is Left with the
// original path and an error.
ImportResult CarryOutImport(const QString& bookDir, const QString& currentPath,
                            ImportChoice choice);

// Removes the copy that CarryOutImport made at copyPath of the book at originalPath, once the
// copy turned out not to be a book the reader can open: the book directory keeps no useless
// file. Nothing is removed unless the original is still there and is another file than the
// copy (a copy onto itself made none). True when the copy is gone.
bool RemoveImportedCopy(const QString& originalPath, const QString& copyPath);
