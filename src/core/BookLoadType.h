#pragma once
// How a book file loads into the rich-text control: as rich text (RTF) or as plain text.
// A converted book loads as the text file made from it.
enum class BookLoadType { RichText = 0, PlainText = 1 };
