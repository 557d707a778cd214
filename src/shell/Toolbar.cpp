/*
 * Keeps the toolbar's fixed table and works out, from plain values, which pictures and button
 * states apply. Every array follows the order of the ToolButton enum, so one index finds a
 * button's entry, picture and state. Nothing is remembered between calls: the earlier button
 * states come in as an argument and the new ones go back as a value.
 */
#include "shell/Toolbar.h"

#include "core/ReaderState.h"

const std::array<ToolButtonDef, ToolButtonCount>& toolButtons() {
    // Built on the first call and kept, so the returned reference stays valid. A new entry must
    // take its enum value's place in the order.
    static const std::array<ToolButtonDef, ToolButtonCount> defs{{
        {QStringLiteral("open"), QStringLiteral("open.bmp"), QStringLiteral("open16.bmp"),
         QStringLiteral("View the Reading List")},
        {QStringLiteral("close"), QStringLiteral("close.bmp"), QStringLiteral("close16.bmp"),
         QStringLiteral("Close current book")},
        {QStringLiteral("addtolist"), QStringLiteral("addlist.bmp"), QStringLiteral("add16.bmp"),
         QStringLiteral("Add this book to your reading list")},
        {QStringLiteral("bookmark"), QStringLiteral("bookmark.bmp"), QStringLiteral("book16.bmp"),
         QStringLiteral("Place bookmark here")},
        {QStringLiteral("index"), QStringLiteral("index.bmp"), QStringLiteral("index16.bmp"),
         QStringLiteral("Show the index")},
        {QStringLiteral("changefont"), QStringLiteral("chfont.bmp"), QStringLiteral("chfont16.bmp"),
         QStringLiteral("Change the display font")},
        {QStringLiteral("quit"), QStringLiteral("quit.bmp"), QStringLiteral("quit16.bmp"),
         QStringLiteral("Exit program")},
    }};
    return defs;
}

std::array<QString, ToolButtonCount> pictureFilesFor(int bitsPerPixel) {
    std::array<QString, ToolButtonCount> files;
    for (int i = 0; i < ToolButtonCount; ++i)
        files[i] = bitsPerPixel < 15 ? toolButtons()[i].picture16 : toolButtons()[i].picture;
    return files;
}

QString colorDepthMessage(int bitsPerPixel) {
    return QString::number(bitsPerPixel) + QStringLiteral("-bit color");
}

std::array<bool, ToolButtonCount> enabledButtons(const ReaderState& s,
                                                 const std::array<bool, ToolButtonCount>& current,
                                                 bool cutAnew) {
    std::array<bool, ToolButtonCount> e = current;
    e[OpenButton] = true;
    e[CloseButton] = s.BookIsOpen;
    e[AddToListButton] = s.BookIsOpen && !s.BookIsListed;
    e[BookmarkButton] = s.PageCount > 2 && s.BookIsListed;
    // A book opened unlisted keeps an index button that is already on, or gains one once it is
    // listed with at least 3 pages. An open book with OpenedUnlisted false matches neither branch
    // when cutAnew is set, so the state copied from current stands.
    if (s.BookIsOpen && s.OpenedUnlisted)
        e[IndexButton] = e[IndexButton] || (s.PageCount > 2 && s.BookIsListed);
    else if (!s.BookIsOpen || !cutAnew)
        e[IndexButton] = false;
    e[ChangeFontButton] = true;
    e[QuitButton] = true;
    return e;
}

QString indexFormCaption(const QString& mainCaption) {
    // In "Reader - Part 1 - End" the dash is at 7 and the name starts at 9; the second dash stays
    // in the name.
    const qsizetype dash = mainCaption.indexOf(QLatin1Char('-'));
    return QStringLiteral("Index for ") + mainCaption.mid(dash + 2).trimmed();
}
