#pragma once
// The hidden rich-text control RTFPage: it loads a book file as rich text or as plain
// text and holds the book's plain text, the source of every pagination run.
#include <QString>

class RichTextControl {
  public:
    enum FileType { RichText = 0, PlainText = 1 };
    // False when the file cannot be loaded that way (missing, a directory, unreadable,
    // binary, too large, or not RTF when loading as rich text); the text is then unchanged.
    bool loadFile(const QString& path, int fileType);
    const QString& text() const { return text_; }
    void setText(QString text) { text_ = std::move(text); }
    // Why the last load failed, in one plain sentence for the reader.
    const QString& lastError() const { return error_; }

  private:
    QString text_;
    QString error_;
};
