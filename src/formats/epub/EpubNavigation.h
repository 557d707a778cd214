#pragma once
// The table of contents an EPUB book gives of itself: the EPUB 3 navigation document (the
// manifest item with the "nav" property, its <nav epub:type="toc">), else the EPUB 2 NCX
// (the file the spine's toc attribute names, or the manifest's one item of the NCX type).
// The entries come in the book's order, each with its depth in the nesting, its label and
// its target: the archive name of a document with the fragment that names an element in it.
//
// Nothing here is trusted either: a navigation that is missing, not XML, or names a file
// outside the book gives no entries (or leaves out the entries it cannot place), never an
// error; the book reads as well without it.
#include "formats/ZipArchive.h"

#include <QString>
#include <vector>

namespace epub {

struct NavEntry {
    int level = 1;    // 1 for the outermost list
    QString label;    // white space made single
    QString document; // archive name of the target document
    QString fragment; // the id after '#', empty for the document's start
};

// The navigation of the book whose package document has that archive name.
std::vector<NavEntry> readNavigation(ZipArchive& archive, const QString& packageName);

} // namespace epub
