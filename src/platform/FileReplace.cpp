#include "platform/FileReplace.h"

#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray nativeName(const QString& path) {
    return QFile::encodeName(path);
}

QString systemError(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

// The path with every symbolic link resolved; empty when that cannot be done (errno set).
QString resolvedPath(const QString& path) {
    char* real = ::realpath(nativeName(path).constData(), nullptr);
    if (!real) return QString();
    QString result = QFile::decodeName(real);
    std::free(real);
    return result;
}

// Makes the rename itself durable. Best effort: some file systems refuse to sync a
// directory, and the new file is complete either way.
void syncDirectoryOf(const QString& path) {
    const QByteArray dir = nativeName(QFileInfo(path).absolutePath());
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

constexpr qint64 CopyChunkSize = 1 << 20;

bool failed(const WriteFailure& failure) {
    return !failure.error.isEmpty();
}

// What stands in the way of writing a file the reader named, in words of its own: a
// directory with its name, a directory that does not exist.
WriteFailure namedTargetFailure(const QString& target) {
    const QFileInfo info(target);
    if (info.isDir()) return WriteFailure{target, QStringLiteral("a directory has that name")};
    const QString dir = info.absolutePath();
    if (!QFileInfo(dir).isDir())
        return WriteFailure{dir, QStringLiteral("the directory does not exist")};
    return WriteFailure{};
}

// Opens a file to copy: a regular file only, as a pipe would block and a device never end.
WriteFailure openSource(QFile& file, const QString& path) {
    QString why;
    const ReadStatus status = openRegularFile(file, path, &why);
    if (status == ReadStatus::Ok) return WriteFailure{};
    return WriteFailure{path, readFailureReason(path, status, why)};
}

// Whether the two files hold the same bytes.
WriteFailure compareFiles(const QString& source, const QString& copy) {
    QFile a, b(copy);
    if (WriteFailure failure = openSource(a, source); failed(failure)) return failure;
    if (!b.open(QIODevice::ReadOnly)) return WriteFailure{copy, b.errorString()};
    WriteFailure differ{copy, QStringLiteral("the copy differs from the original")};
    if (a.size() != b.size()) return differ;
    for (;;) {
        const QByteArray x = a.read(CopyChunkSize);
        const QByteArray y = b.read(CopyChunkSize);
        if (x != y) return differ;
        if (x.isEmpty()) break;
    }
    if (a.error() != QFileDevice::NoError) return WriteFailure{source, a.errorString()};
    return WriteFailure{};
}

void reachStep(WriteStep step) {
    if (writeStepHook) writeStepHook(step);
}

} // namespace

void (*writeStepHook)(WriteStep step) = nullptr;

QString WriteFailure::message() const {
    return error.isEmpty() ? QString() : path + QStringLiteral(": ") + error;
}

FileReplacement::FileReplacement(QString target, QString scratchFile)
    : target_(std::move(target)), scratchFile_(std::move(scratchFile)) {}

FileReplacement::~FileReplacement() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !scratch_.isEmpty()) ::unlink(nativeName(scratch_).constData());
}

bool FileReplacement::fail(const QString& path, int err) {
    return fail(path, systemError(err));
}

bool FileReplacement::fail(const QString& path, const QString& why) {
    failure_ = WriteFailure{path, why};
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!scratch_.isEmpty()) ::unlink(nativeName(scratch_).constData());
    scratch_.clear();
    return false;
}

// Creates the scratch file: a new regular file, never a link followed. When one of its name
// is already there (another writer's), *exists tells so and nothing is created.
bool FileReplacement::openScratch(const QString& path, unsigned mode, bool* exists) {
    *exists = false;
    // Readable by the owner alone until the final permission bits are set.
    fd_ = ::open(nativeName(path).constData(),
                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd_ < 0) {
        *exists = errno == EEXIST;
        return *exists ? false : fail(target_, errno);
    }
    scratch_ = path;
    if (::fchmod(fd_, static_cast<mode_t>(mode)) != 0) return fail(target_, errno);
    reachStep(WriteStep::ScratchMade);
    return true;
}

bool FileReplacement::open() {
    if (target_.isEmpty()) return fail(target_, QStringLiteral("no file name was given"));
    const QByteArray targetName = nativeName(target_);
    struct stat st {};
    const bool linked = ::lstat(targetName.constData(), &st) == 0 && S_ISLNK(st.st_mode);
    file_ = target_;
    if (linked) {
        file_ = resolvedPath(target_);
        if (file_.isEmpty())
            return fail(target_, errno == ENOENT
                                     ? QStringLiteral("it is a link to a file that does not exist")
                                     : systemError(errno));
    }

    // Permission bits: those of the file replaced; a new file gets the usual ones.
    unsigned mode = 0;
    if (::stat(nativeName(file_).constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return fail(target_, EISDIR);
        if (!S_ISREG(st.st_mode)) return fail(target_, QStringLiteral("it is not a regular file"));
        // The rename would replace a file the reader may not write. Its permission bits
        // count for root too: a file without any write permission was made read-only on
        // purpose.
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return fail(target_, EACCES);
        if (::faccessat(AT_FDCWD, nativeName(file_).constData(), W_OK, AT_EACCESS) != 0)
            return fail(target_, errno);
        mode = st.st_mode & 07777 & ~static_cast<unsigned>(S_ISUID | S_ISGID);
    } else if (errno != ENOENT) {
        return fail(target_, errno);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~static_cast<unsigned>(mask);
    }

    // The program's scratch file serves every file of its own directory; a link that
    // points elsewhere gets a scratch file beside the file it points at.
    bool useScratchFile = !scratchFile_.isEmpty();
    if (useScratchFile && linked) {
        const QString scratchDir = resolvedPath(QFileInfo(scratchFile_).absolutePath());
        useScratchFile = !scratchDir.isEmpty() && scratchDir == QFileInfo(file_).absolutePath();
    }
    bool exists = false;
    if (useScratchFile) {
        // Whatever has its name is a leftover of an earlier run, or something put in its way.
        if (::unlink(nativeName(scratchFile_).constData()) != 0 && errno != ENOENT)
            return fail(target_, errno);
        if (openScratch(scratchFile_, mode, &exists)) return true;
        if (!exists) return false;
        // Someone made it again between the two calls: fall back to a hidden name.
    }
    const QFileInfo info(file_);
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QString name =
            info.absolutePath() + QStringLiteral("/.") + info.fileName() +
            QStringLiteral(".%1.part")
                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        if (openScratch(name, mode, &exists)) return true;
        if (!exists) return false;
    }
    return fail(target_, EEXIST);
}

bool FileReplacement::write(const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(target_, errno);
        }
        data += n;
        size -= n;
    }
    return true;
}

bool FileReplacement::sync() {
    if (::fsync(fd_) != 0) return fail(target_, errno);
    return true;
}

bool FileReplacement::commit() {
    reachStep(WriteStep::BeforeRename);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return fail(target_, errno);
    if (std::rename(nativeName(scratch_).constData(), nativeName(file_).constData()) != 0)
        return fail(target_, errno);
    committed_ = true;
    syncDirectoryOf(file_);
    reachStep(WriteStep::AfterRename);
    return true;
}

WriteFailure replaceFileBytes(const QString& target, const QByteArray& bytes,
                              const QString& scratchFile) {
    FileReplacement file(target, scratchFile);
    if (file.open() && file.write(bytes.constData(), bytes.size()) && file.sync() && file.commit())
        return WriteFailure{};
    return file.failure();
}

WriteFailure ReplaceFileContents(const QString& target, const QByteArray& bytes) {
    if (WriteFailure failure = namedTargetFailure(target); failed(failure)) return failure;
    return replaceFileBytes(target, bytes);
}

WriteFailure CopyFileReplacing(const QString& source, const QString& target) {
    QFile in;
    if (WriteFailure failure = openSource(in, source); failed(failure)) return failure;
    if (WriteFailure failure = namedTargetFailure(target); failed(failure)) return failure;
    FileReplacement copy(target);
    if (!copy.open()) return copy.failure();
    for (;;) {
        const QByteArray chunk = in.read(CopyChunkSize);
        if (chunk.isEmpty()) {
            if (in.error() != QFileDevice::NoError) return WriteFailure{source, in.errorString()};
            break;
        }
        if (!copy.write(chunk.constData(), chunk.size())) return copy.failure();
    }
    if (!copy.sync()) return copy.failure();
    if (WriteFailure failure = compareFiles(source, copy.scratchPath()); failed(failure))
        return failure;
    if (!copy.commit()) return copy.failure();
    return WriteFailure{};
}

bool isLeftoverScratchName(const QString& fileName) {
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.[0-9a-f]{8}\\.part$"));
    return pattern.match(fileName).hasMatch();
}

void removeLeftoverScratchFiles(const QString& dir) {
    const QDir d(dir);
    for (const QFileInfo& f : d.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (f.isSymLink() || !f.isFile() || !isLeftoverScratchName(f.fileName())) continue;
        ::unlink(nativeName(f.absoluteFilePath()).constData());
    }
}
