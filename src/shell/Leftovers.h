#pragma once
// What a start clears away: files that this reader itself left unfinished, when it was killed
// between two writes of one step or a write failed half-way. Only a file whose origin is
// certain goes; everything else in the program and book directories is left as it is.
//
// - temp.tmp, the program's scratch file: it exists only while a rewrite runs.
// - the hidden scratch files beside a file (".NAME.xxxxxxxx.part").
// - NAME.contents, NAME.source and NAME.look in the book directory without NAME beside them: a
//   conversion writes what it keeps beside a text before the text, and the text never came
//   (a kill, a full disk). Only a file that begins as the reader writes such files is taken.
// - the folder NAME.pictures without NAME beside it, for the same reason, when its index
//   begins as the reader writes one: its index and its file of pictures go, and the folder
//   with them when nothing else is in it.
// - BKn.PRF that the reading list does not name and that holds exactly what adding a book
//   writes into a new per-book file (the title, author, path and font, its own name, the
//   bookmark 0, no notes, no index words). Adding writes that file and then the entry line
//   into Book.prf, with nothing between; so does unlisting the other way round (the entry
//   line goes, then the file). Such a file is what an add cut short between its two writes
//   left, or what an unlisting cut short was about to delete: nothing the reader made with
//   the book (a bookmark, notes, index words) is in it. A Book.prf that cannot be read, or
//   lacks either marker of its list, proves nothing, and no per-book file is touched then;
//   a name that stands anywhere in Book.prf, even on a damaged line, counts as named.
#include <QString>

struct ReaderState;

// Removes the leftovers above from ProgramDir and BookDir of the state.
void RemoveLeftovers(const ReaderState& s);

// Whether the file at path is one a conversion keeps beside a text that is missing (see above).
bool IsOrphanKeptFile(const QString& path);

// Whether the folder at path is a folder of pictures kept beside a text that is missing.
bool IsOrphanPicturesFolder(const QString& path);

// Whether programDir + name is a per-book file left by a cut-short add or unlisting, judged
// against the text of Book.prf at prefFile (see above).
bool IsOrphanPerBookFile(const QString& programDir, const QString& name, const QString& prefFile);
