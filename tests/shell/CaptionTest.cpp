// The caption of a book that has no title of its own on the reading list: its file name
// without the extension, or the whole name where that would leave a book's extension behind.
#include "ReaderFixture.h"

using Caption = ReaderFixture;

TEST_F(Caption, ABookWithoutATitleGoesByItsFileName) {
    ASSERT_TRUE(start());
    const struct {
        const char* file;
        const char* caption;
    } cases[] = {
        {"story.txt", "Folvane 2.00 - story"},
        {"Tolstoy.War.and.Peace.txt", "Folvane 2.00 - Tolstoy.War.and.Peace"},
        {"Persuasion.epub", "Folvane 2.00 - Persuasion"},
        {"wp-zipped.fb2.zip", "Folvane 2.00 - wp-zipped.fb2.zip"},
        {"notes.txt.rtf", "Folvane 2.00 - notes.txt.rtf"},
        {"noextension", "Folvane 2.00 - noextension"},
    };
    for (const auto& c : cases) {
        state.CurrentBookPath = path(QString::fromLatin1(c.file));
        w->ModifyUserInterface(UiChange::BookCaption, state.CurrentBookPath);
        EXPECT_EQ(w->windowTitle(), QString::fromLatin1(c.caption)) << c.file;
    }
}
