/*
 * Opens a ZIP archive through libzip, from a path or from bytes in memory, and finds, lists and
 * unpacks its entries. One of the two open calls must succeed first, because the lookups and reads
 * hand `zip_` straight to libzip. Reads on one archive add to the same `unpacked_` count, which
 * never goes down, so the limit covers them together and not each entry. The reference resolver at
 * the end needs no archive: it works on names alone, and its result can be passed to the lookup.
 */
#include "formats/ZipArchive.h"

#include <QFile>
#include <QStringList>
#include <QUrl>

namespace {

QString fromLocal(const char* s) {
    return QString::fromLocal8Bit(s);
}

// Why an archive could not be opened, from libzip's error code.
QString openFailure(int code) {
    switch (code) {
    case ZIP_ER_NOZIP:
        return QStringLiteral("it is not a ZIP archive, which every EPUB book is");
    case ZIP_ER_INCONS:
        return QStringLiteral("it is a damaged ZIP archive (its table of contents does not "
                              "match its contents)");
    case ZIP_ER_MEMORY:
        return QStringLiteral("there is not enough memory to read it");
    default: {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        QString why = QStringLiteral("it cannot be read as a ZIP archive (") +
                      fromLocal(zip_error_strerror(&error)) + QStringLiteral(")");
        // The message text belongs to the error object, so `why` takes its copy before the object
        // is released.
        zip_error_fini(&error);
        return why;
    }
    }
}

} // namespace

const QString EncryptedReason =
    QStringLiteral("it is locked against copying (DRM): its text is encrypted");

ZipArchive::~ZipArchive() {
    // Discarding closes the archive without writing anything. It runs before the members are
    // destroyed, so `data_` still holds the bytes libzip reads from.
    if (zip_) zip_discard(zip_);
}

bool ZipArchive::openFile(const QString& path) {
    int code = 0;
    zip_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!zip_) reason_ = openFailure(code);
    return zip_ != nullptr;
}

bool ZipArchive::openData(const QByteArray& bytes) {
    zip_error_t error;
    zip_error_init(&error);
    // libzip reads the bytes where they lie for as long as the archive is open: they are held
    // here (shared, not copied), so that a caller's temporary can be handed in.
    data_ = bytes;
    // The 0 tells libzip not to free the buffer, which stays the property of `data_`.
    zip_source_t* source = zip_source_buffer_create(
        data_.constData(), static_cast<zip_uint64_t>(data_.size()), 0, &error);
    if (source) {
        zip_ = zip_open_from_source(source, ZIP_RDONLY, &error);
        // An opened archive takes over the source and frees it itself; only after a failed open is
        // it still ours to free.
        if (!zip_) zip_source_free(source);
    }
    if (!zip_) reason_ = openFailure(zip_error_code_zip(&error));
    zip_error_fini(&error);
    return zip_ != nullptr;
}

zip_int64_t ZipArchive::locate(const QString& name) const {
    const QByteArray utf8 = name.toUtf8();
    // The exact spelling goes first, so "Text.html" and "text.html" in one archive can both be
    // reached.
    zip_int64_t index = zip_name_locate(zip_, utf8.constData(), 0);
    if (index < 0) index = zip_name_locate(zip_, utf8.constData(), ZIP_FL_NOCASE);
    return index;
}

QStringList ZipArchive::names() const {
    QStringList names;
    const zip_int64_t count = zip_get_num_entries(zip_, 0);
    // An entry whose name libzip cannot give is skipped, so a position in this list is not always
    // an entry index.
    for (zip_int64_t i = 0; i < count; ++i)
        if (const char* name = zip_get_name(zip_, static_cast<zip_uint64_t>(i), 0))
            names << QString::fromUtf8(name);
    return names;
}

std::optional<QByteArray> ZipArchive::read(const QString& name, qint64 most) {
    const zip_int64_t index = locate(name);
    if (index < 0) {
        reason_ = QStringLiteral("the file ") + name + QStringLiteral(" is missing from it");
        return std::nullopt;
    }
    zip_stat_t stat;
    // A stat field means something only when its bit in `valid` is set. If the stat fails, the
    // open below reports the reason.
    if (zip_stat_index(zip_, static_cast<zip_uint64_t>(index), 0, &stat) == 0 &&
        (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
        reason_ = EncryptedReason;
        return std::nullopt;
    }
    zip_file_t* file = zip_fopen_index(zip_, static_cast<zip_uint64_t>(index), 0);
    if (!file) {
        const int code = zip_error_code_zip(zip_get_error(zip_));
        if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_ENCRNOTSUPP)
            reason_ = EncryptedReason;
        else
            reason_ = QStringLiteral("its file ") + name + QStringLiteral(" cannot be unpacked (") +
                      fromLocal(zip_strerror(zip_)) + QStringLiteral(")");
        return std::nullopt;
    }
    QByteArray bytes;
    char buffer[1 << 16];
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
        if (n < 0) {
            reason_ = QStringLiteral("its file ") + name + QStringLiteral(" is damaged (") +
                      fromLocal(zip_file_strerror(file)) + QStringLiteral(")");
            zip_fclose(file);
            return std::nullopt;
        }
        // An entry without bytes ends here at once and gives an empty array, which differs from
        // the nothing of a failure.
        if (n == 0) break;
        unpacked_ += n;
        // With `most` at 100000 and full buffers of 65536, the first is kept whole and the second
        // gives its first 34464 bytes.
        if (most >= 0 && bytes.size() + n >= most) {
            bytes.append(buffer, static_cast<qsizetype>(most - bytes.size()));
            break; // what is past `most` is not unpacked
        }
        if (unpacked_ > limit_) {
            reason_ = QStringLiteral("it unpacks to more than ") + QString::number(limit_ >> 20) +
                      QStringLiteral(" MB, which no book needs: it may be a zip bomb");
            zip_fclose(file);
            return std::nullopt;
        }
        bytes.append(buffer, static_cast<qsizetype>(n));
    }
    zip_fclose(file);
    return bytes;
}

std::optional<QString> resolveArchiveName(const QString& base, const QString& reference) {
    QString ref = reference.trimmed();
    // The fragment is cut before decoding, so a "%23" in a file name stays part of the name.
    const qsizetype hash = ref.indexOf(QLatin1Char('#'));
    if (hash >= 0) ref.truncate(hash);
    ref = QUrl::fromPercentEncoding(ref.toUtf8());
    ref.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (ref.isEmpty() || ref.startsWith(QLatin1Char('/'))) return std::nullopt;
    const qsizetype colon = ref.indexOf(QLatin1Char(':'));
    const qsizetype slash = ref.indexOf(QLatin1Char('/'));
    // A colon after the first slash is an ordinary character, as in "a/b:c".
    if (colon >= 0 && (slash < 0 || colon < slash))
        return std::nullopt; // a scheme ("http:", "file:") or a drive ("C:")
    QStringList parts;
    // Base "OEBPS/text/" with "../img/a%20b.png" gives OEBPS, text, then drops text and ends as
    // "OEBPS/img/a b.png".
    for (const QString& part : (base + ref).split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String(".")) continue;
        if (part == QLatin1String("..")) {
            if (parts.isEmpty()) return std::nullopt;
            parts.removeLast();
        } else {
            parts.append(part);
        }
    }
    // A reference such as ".." from "OEBPS/" comes out at the root itself, which is no entry.
    if (parts.isEmpty()) return std::nullopt;
    return parts.join(QLatin1Char('/'));
}
