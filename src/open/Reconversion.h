#pragma once
// A book converted anew while it is open (a markup book read another way): where the place
// on show stands in the new text.
#include <QString>

// The position in newText of the place at oldPosition in oldText: where the first words from
// that place on stand in the new text, white space aside (of several places, the one nearest
// the same share of the text); where they stand nowhere, fewer of them; where not even the
// first stands, the same share of the text.
qint64 PlaceInNewText(const QString& oldText, qint64 oldPosition, const QString& newText);
