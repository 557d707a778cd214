// The open command's handling of a book brought into the book directory that then fails to
// load: what stays in the book directory and what the reader is told.
#include "open/OpenPipeline.h"
#include "FakeHost.h"
#include "formats/RichTextControl.h"
#include "support/TestFiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}

QByteArray binaryBytes() {
    QByteArray bytes(4096, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 37) % 256);
    return bytes;
}

// Picks the option of the move/copy dialog as soon as it is on show, and presses OK.
void chooseWhenAsked(QWidget& window, int option, bool* asked) {
    QTimer::singleShot(0, &window, [option, asked] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() != QLatin1String("MoveCopyForm") || !top->isVisible()) continue;
            top->findChild<QAbstractButton*>(S("MoveCopyOption%1").arg(option))->click();
            top->findChild<QAbstractButton*>(S("OKButton"))->click();
            *asked = true;
        }
    });
}

} // namespace

// A file renamed .txt that holds binary data, opened from outside the book directory with
// each choice of the move/copy dialog.
TEST(OpenPipeline, ABookThatFailsAfterItsImportLeavesNoUselessCopy) {
    const QString failed = S(" could not be opened.\rThe file holds binary data, not text.");
    struct Case {
        int option;          // of the move/copy dialog
        const char* action;  // in the import message
        bool inBookDir;      // the file is in the book directory afterwards
        bool originalKept;   // the file the reader chose is still where it was
        bool namesTheNewOne; // the failure message names the path in the book directory
    } cases[] = {
        {1, "copied", false, true, false},
        {0, "moved", true, false, true},
        {2, nullptr, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        QTemporaryDir root;
        ASSERT_TRUE(QDir(root.path()).mkpath(S("Reader/books")));
        FakeHost host;
        host.readerState.BookDir = root.path() + S("/Reader/books/");
        host.window.show();
        const QString chosen = writeIn(root, S("image.txt"), binaryBytes());
        const QString inBookDir = host.readerState.BookDir + S("image.TXT");

        if (c.action)
            host.scripted.expectMessage(S("'image' has been %1 to ").arg(S(c.action)) +
                                        host.readerState.BookDir);
        host.scripted.expectMessage(
            c.namesTheNewOne ? S("The book ") + inBookDir + failed + S("\r") +
                                   S("The file has been moved and is now at ") + inBookDir + S(".")
                             : S("The book ") + chosen + failed);
        bool asked = false;
        chooseWhenAsked(host.window, c.option, &asked);
        ChosenBook steps(host.readerState, chosen);
        OpenAndLoadABook(host, steps);

        EXPECT_TRUE(asked);
        EXPECT_TRUE(host.scripted.done());
        EXPECT_FALSE(host.readerState.BookIsOpen);
        EXPECT_EQ(QFile::exists(inBookDir), c.inBookDir);
        EXPECT_EQ(QDir(host.readerState.BookDir).entryList(QDir::Files | QDir::Hidden).size(),
                  c.inBookDir ? 1 : 0);
        EXPECT_EQ(QFile::exists(chosen), c.originalKept);
        EXPECT_EQ(readBytes(c.originalKept ? chosen : inBookDir), binaryBytes());
    }
}

// A book that loads keeps its copy in the book directory.
TEST(OpenPipeline, ACopiedBookThatLoadsStaysCopied) {
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath(S("Reader/books")));
    FakeHost host;
    host.readerState.BookDir = root.path() + S("/Reader/books/");
    host.window.show();
    const QString chosen = writeIn(root, S("story.txt"), "Once upon a time.\r\n");
    host.scripted.expectMessage(S("'story' has been copied to ") + host.readerState.BookDir);
    bool asked = false;
    chooseWhenAsked(host.window, 1, &asked);
    ChosenBook steps(host.readerState, chosen);
    OpenAndLoadABook(host, steps);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(host.scripted.done());
    EXPECT_EQ(host.readerState.CurrentBookPath, host.readerState.BookDir + S("story.TXT"));
    EXPECT_EQ(readBytes(host.readerState.CurrentBookPath), QByteArray("Once upon a time.\r\n"));
    EXPECT_TRUE(QFile::exists(chosen));
}
