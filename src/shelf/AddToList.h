#pragma once
// Adding the open book to the reading list.
#include <QString>

class ReaderHost;

// Asks for a title, offering the book's short name (C:\Texts\Moby.Dick.txt offers Moby.Dick),
// and puts the open book (CurrentBookPath) at the end of the reading list: its entry line
// goes into Book.prf, its per-book file is created with the display font, and the book
// counts as listed from then on (BookIsListed, CurrentBookIndex), with the caption and the
// toolbar brought up to date. An empty title changes nothing. A book whose path cannot be
// stored in the reading list, or a file that cannot be written, is reported in a message
// box and nothing is changed.
void AddItToTheList(ReaderHost& host);
