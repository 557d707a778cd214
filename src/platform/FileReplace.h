#pragma once
// Every write of the reader that changes a whole file goes through here: the preference
// files, the layout file, converted and imported books. The new contents go to a scratch
// file beside the file that changes; it is flushed to disk and then renamed over that file,
// which replaces it in one step. Until that rename the file keeps what it held before, so a
// crash, a full disk or a failed check leaves either the old file or the new one.
//
// What the file is stays as it was: the new file gets the old one's permission bits, and a
// symbolic link stays a link, the file it points at being the one rewritten (its scratch
// file beside it, so that the rename stays on one file system). Nothing but a regular file
// or a missing one is ever replaced: a directory, a pipe, a device or a link that points
// nowhere is refused. Nor is a file the reader may not write, even where its directory
// would let the rename through: it fails as a write into a read-only directory does
// ("Permission denied") and the file stays as it was.
//
// The scratch file is always made afresh, exclusively and without following a link: in the
// directory of the program's own scratch file (temp.tmp) it is that file, after whatever had
// its name was removed; anywhere else it is a hidden ".NAME.xxxxxxxx.part" beside the file.
#include <QByteArray>
#include <QString>

// Why a write failed: the path it concerns and the system's words; an empty error means
// the write was done.
struct WriteFailure {
    QString path;
    QString error;

    // "path: error", the form the open command shows; empty when the write was done.
    QString message() const;
};

// The steps of every write that a kill can fall between: the scratch file is made, it is
// complete and about to take the file's name, it has taken it.
enum class WriteStep { ScratchMade, BeforeRename, AfterRename };

// Called at each step of every write while set. The reader never sets it; tests stop the
// process there as a kill would.
extern void (*writeStepHook)(WriteStep step);

class FileReplacement {
  public:
    // target: the file to replace. scratchFile: the program's scratch file; empty to use a
    // hidden scratch file beside the target.
    explicit FileReplacement(QString target, QString scratchFile = QString());
    ~FileReplacement(); // removes the scratch file unless the rename was done
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Each step returns true, or false with failure() set; a failed step ends the write.
    bool open();
    bool write(const char* data, qint64 size);
    bool sync();   // the bytes are on disk; the scratch file can be read back
    bool commit(); // the rename: the target now holds the new bytes

    const QString& scratchPath() const { return scratch_; }
    const WriteFailure& failure() const { return failure_; }

  private:
    bool fail(const QString& path, int err);
    bool fail(const QString& path, const QString& why);
    bool openScratch(const QString& path, unsigned mode, bool* exists);

    QString target_;      // as given
    QString scratchFile_; // the program's scratch file, or empty
    QString file_;        // the file that is rewritten: the target, or what its link points at
    QString scratch_;     // the scratch file once created
    int fd_ = -1;
    bool committed_ = false;
    WriteFailure failure_;
};

// Replaces target with the bytes in one step: open, write, sync, commit. An empty
// WriteFailure::error means success.
WriteFailure replaceFileBytes(const QString& target, const QByteArray& bytes,
                              const QString& scratchFile = QString());

// The writes of the open command, into a file the reader named (a converted book, a book
// copied into the book directory); a hidden scratch file beside the target serves them.
// Their failures say more than the system's words where the target cannot be written: a
// directory with the target's name, a directory that does not exist.
//
// Replaces the target with the given bytes.
WriteFailure ReplaceFileContents(const QString& target, const QByteArray& bytes);

// Copies the source file over the target. The copy is compared with the source, size and
// bytes, before it takes the target's name, so a done write means the target holds exactly
// what the source holds.
WriteFailure CopyFileReplacing(const QString& source, const QString& target);

// Whether a file name is that of the hidden scratch file beside a file: ".NAME." followed by
// eight hexadecimal digits and ".part". What a write cut short by a crash leaves behind.
bool isLeftoverScratchName(const QString& fileName);

// Removes the leftover scratch files (regular files of that name) directly in dir.
void removeLeftoverScratchFiles(const QString& dir);
