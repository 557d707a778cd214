#pragma once
// The package of an EPUB book, read from its archive: META-INF/container.xml names the
// package document, which gives the book's title and authors, lists its files (the
// manifest) and the order in which its documents are read (the spine);
// META-INF/encryption.xml lists the files whose bytes are encrypted.
#include "formats/ZipArchive.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace epub {

// The package document named by META-INF/container.xml, or nothing with the reason set.
std::optional<QString> packagePath(ZipArchive& archive);

// A file the manifest lists: its name in the package, its media type, and the item to read
// in its place when the reader does not know that type.
struct ManifestItem {
    QString href;
    QString mediaType;
    QString fallback;
};

// What the package document says of the book.
struct Package {
    QString title;
    QStringList authors;
    QString language; // its first dc:language, as given ("de-CH"); empty when none
    QHash<QString, ManifestItem> manifest;
    std::vector<QString> linear, nonLinear; // idrefs of the spine, in order
    // The manifest item of the cover picture: the one of the property "cover-image", else the
    // one a <meta name="cover"> names; empty when the package names none.
    QString cover;
};

// Reads the package document: metadata, manifest and spine.
std::optional<Package> readPackage(ZipArchive& archive, const QString& name);

// The archive names of the files that META-INF/encryption.xml lists as encrypted, font
// obfuscation left aside (it hides embedded fonts, not the text).
QSet<QString> encryptedFiles(ZipArchive& archive);

} // namespace epub
