#pragma once
// A ZIP archive as the book readers see it (an EPUB book, a packed FictionBook). It is read in
// memory through libzip and never unpacked to disk; the bytes unpacked are counted as they come out
// of the decompressor, and a read that passes the limit is refused, whatever sizes the archive
// claims. A name the book gives is taken relative to the archive's root and must stay
// inside it. Each failure leaves its reason, in words for the reader, on the archive.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <zip.h>

// Why a book whose text is encrypted cannot be read.
extern const QString EncryptedReason;

// The archive, read through libzip, with the count of the bytes unpacked so far.
class ZipArchive {
  public:
    explicit ZipArchive(qint64 limit) : limit_(limit) {}
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // Open the archive in the file, or held in memory; false with the reason set.
    bool openFile(const QString& path);
    bool openData(const QByteArray& bytes);

    // The index of the entry of that name (letter case counts unless no entry matches
    // with it), or -1.
    zip_int64_t locate(const QString& name) const;

    // The names of the archive's entries, in the archive's order.
    QStringList names() const;

    // The unpacked bytes of the entry of that name, or nothing with the reason set. With
    // `most` at 0 or more, no more than that many bytes are unpacked and given.
    std::optional<QByteArray> read(const QString& name, qint64 most = -1);

    const QString& reason() const { return reason_; }
    void setReason(const QString& reason) { reason_ = reason; }

  private:
    zip_t* zip_ = nullptr;
    QByteArray data_; // the archive held in memory, alive as long as libzip reads it
    qint64 limit_;
    qint64 unpacked_ = 0;
    QString reason_;
};

// The archive name a reference in the book stands for, taken relative to the directory
// `base` (empty, or ending in "/"). Nothing when the reference leaves the archive: an
// absolute path, a URL of another scheme, or ".." past the root.
std::optional<QString> resolveArchiveName(const QString& base, const QString& reference);
