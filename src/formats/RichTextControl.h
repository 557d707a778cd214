#pragma once
// The hidden rich-text control RTFPage: it loads a book file as rich text or as plain
// text and holds the book's plain text, the source of every pagination run.
#include "core/BookLoadType.h"
#include "formats/BookLook.h"
#include "formats/BookPictures.h"

#include <QString>
#include <optional>

class RichTextControl {
  public:
    // False when the file cannot be loaded that way (missing, a directory, unreadable,
    // binary, too large, or not RTF when loading as rich text); the text is then unchanged.
    bool loadFile(const QString& path, BookLoadType fileType);

    // What reading a book file gives: its text, or why there is none.
    struct Reading {
        std::optional<QString> text;
        QString error;
        BookLook look; // how an RTF file sets its text; a plain text's kept look file's
        // A converted text's pictures kept beside it (BookPictures.h), read back without their
        // bytes: each names its file.
        std::vector<BookPicture> pictures;
        // The language the book names: an RTF file's own, a converted text's kept with its
        // source; empty when it names none.
        QString language;
    };
    // Reads a book file as loadFile does without touching any control, so it may run on
    // any thread; take() then gives its result to the control.
    static Reading readFile(const QString& path, BookLoadType fileType);
    bool take(Reading reading);
    const QString& text() const { return text_; }
    // The look of the text loaded last (BookLook.h): an RTF file's own; for a plain text,
    // the look kept beside it (NAME.txt.look, when it belongs to exactly this text).
    const BookLook& look() const { return look_; }
    // The pictures kept beside the plain text loaded last, when they belong to exactly it.
    const std::vector<BookPicture>& pictures() const { return pictures_; }
    void setPictures(std::vector<BookPicture> pictures) { pictures_ = std::move(pictures); }
    // The language the book loaded last names ("de-CH"): an RTF file's own, or for a plain
    // text the one kept with its source when that belongs to exactly it; empty when none.
    const QString& language() const { return language_; }
    // A text other than the one held takes no look, no pictures and no language.
    void setText(QString text) {
        if (text != text_) {
            look_ = {};
            pictures_ = {};
            language_.clear();
        }
        text_ = std::move(text);
    }
    // A text with the look that holds over it; its pictures are set apart (setPictures).
    void setText(QString text, BookLook look) {
        text_ = std::move(text);
        look_ = std::move(look);
    }
    // Why the last load failed, in one plain sentence for the reader.
    const QString& lastError() const { return error_; }

  private:
    QString text_;
    BookLook look_;
    std::vector<BookPicture> pictures_;
    QString language_;
    QString error_;
};
