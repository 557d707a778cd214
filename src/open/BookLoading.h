#pragma once
// Loading a book file the way the open command loads it, for the command-line tools, the
// benchmarks and the fuzz targets: no bookshelf, no import, no window. The kind of book comes
// from the extension by the table of BookFormats.h; a book that is converted first has its
// text file written into a folder the caller gives, never into the book directory, and that
// file is what loads.
#include "formats/RichTextControl.h"

#include <QString>

// Reads the book at path. workDir receives the converted text file of a book that is
// converted (the book's short name and ".txt", as PrepareBook writes it); previousType is the load
// type for an extension that no kind of book names: the type of the book opened before, rich text
// for the first book. Gives the text the rich-text control would hold, or why there is none: the
// conversion's reason after the book's path, or the load's after the path of the file it read.
RichTextControl::Reading ReadBookAsOpened(const QString& path, const QString& workDir,
                                          BookLoadType previousType = BookLoadType::RichText);
