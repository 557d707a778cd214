/*
 * Tests bringing a book into the reader's book directory, from the path arithmetic up to the
 * dialog that asks whether to move, copy or leave the file. The plain tests check target names and
 * directory membership as text. The ImportFiles fixture gives each test a temporary tree with a
 * book directory and an outside directory, and the tests compare the bytes and file lists on disk
 * after an import. MoveCopyDialog adds a host window and works the real dialog from a timer,
 * because OfferCopyMove does not return until the dialog closes. Failed writes are provoked by
 * lowering the process's file size limit for the length of a scope.
 */
#include "open/Import.h"
#include "open/MoveCopyForm.h"
#include "platform/FileReplace.h"
#include "support/Accessibility.h"
#include "support/FakeHost.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {
QString s(const char* text) {
    return QString::fromUtf8(text);
}

QByteArray bookBytes(qsizetype size) {
    QByteArray bytes;
    // The loop runs on the number of bytes, not of lines, so the last line usually overshoots and
    // is cut below.
    for (qsizetype i = 0; bytes.size() < size; ++i)
        bytes += "Line " + QByteArray::number(i) + "\r\n";
    bytes.truncate(size);
    return bytes;
}

// Files, hidden ones included, in a directory.
QStringList filesIn(const QString& dir) {
    // Hidden files count so that a temporary file left behind under a dot name is noticed. Sorting
    // by name lets callers compare with a fixed list; subdirectories are not listed.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Writing past a file size of `limit` bytes fails in the scope of this guard, as on a
// full disk.
class FileSizeLimit {
  public:
    // The limit holds for the whole process, not for one file, so the guard belongs in a block
    // around just the call under test, with the input files written beforehand.
    explicit FileSizeLimit(rlim_t limit) {
        // By default SIGXFSZ ends the process. Ignored, it lets the write beyond the limit return
        // an error that the code under test can report.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit lower = old_;
        // Only the soft limit goes down. The hard limit stays, because an unprivileged process
        // could not raise it again in the destructor.
        lower.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit() {
        // The limit is lifted before the signal handler comes back, so there is no moment when a
        // long write could end the test run.
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

  private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

// Each test gets its own tree, which QTemporaryDir deletes at the end. The two directory paths are
// set in SetUp, so a derived fixture has to call this SetUp before using them.
class ImportFiles : public ::testing::Test {
  protected:
    QTemporaryDir root;
    QString bookDir;
    QString outside;
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        QDir(root.path()).mkpath(QStringLiteral("Reader/books"));
        QDir(root.path()).mkpath(QStringLiteral("Texts"));
        // Both paths end in a slash, since the tests build file names by plain appending.
        bookDir = root.path() + QStringLiteral("/Reader/books/");
        outside = root.path() + QStringLiteral("/Texts/");
    }
};
} // namespace

TEST(ImportPaths, NewPathAndAlreadyInBookDir) {
    const QString bookDir = s("C:\\Reader\\books\\");
    // The extension is put in capitals and the stem is left as it is. A name without a dot gets
    // .TXT, and of several dots only the last one starts the extension: a.b.rtf becomes a.b.RTF.
    EXPECT_EQ(ImportTargetPath(bookDir, s("C:\\Texts\\story.txt")),
              s("C:\\Reader\\books\\story.TXT"));
    EXPECT_EQ(ImportTargetPath(bookDir, s("C:\\Texts\\notes")), s("C:\\Reader\\books\\notes.TXT"));
    EXPECT_EQ(ImportTargetPath(bookDir, s("C:\\Texts\\a.b.rtf")), s("C:\\Reader\\books\\a.b.RTF"));
    // A name that ends in a dot already has its extension, an empty one, so no TXT is added.
    EXPECT_EQ(ImportTargetPath(s("/home/u/Folvane/books/"), s("/media/usb/Odd.Name.")),
              s("/home/u/Folvane/books/Odd.Name."));

    // The directory part has to equal the book directory, with case and the kind of slash ignored.
    // A subdirectory, the parent, a file whose name merely begins like the directory, and a bare
    // file name all count as outside.
    struct Case {
        const char* path;
        bool inBookDir;
    };
    const Case cases[] = {
        {"C:\\Reader\\books\\story.txt", true},
        {"c:\\READER\\Books\\story.txt", true},
        {"C:/Reader/books/story.txt", true},
        {"C:\\Reader\\books\\book.txt", true},
        {"C:\\Reader\\books\\old\\story.txt", false},
        {"C:\\Reader\\story.txt", false},
        {"C:\\Reader\\books.txt", false},
        {"C:\\Texts\\books\\story.txt", false},
        {"story.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsInBookDir(bookDir, s(c.path)), c.inBookDir);
    }
    // Case is ignored for paths with forward slashes as well, even where the file system itself
    // tells the two spellings apart.
    EXPECT_TRUE(IsInBookDir(s("/home/u/Folvane/books/"), s("/HOME/U/folvane/BOOKS/x.txt")));
    EXPECT_FALSE(IsInBookDir(s("/home/u/Folvane/books/"), s("/home/u/Folvane/books/sub/x.txt")));
}

TEST_F(ImportFiles, CopyAndMove) {
    // The 17 extra bytes make 3145745, which is no multiple of a power-of-two block, so a copy
    // made in blocks would have to get a short last one right.
    const QByteArray bytes = bookBytes(3 * 1024 * 1024 + 17);
    writeBytes(outside + QStringLiteral("story.txt"), bytes);
    writeBytes(outside + QStringLiteral("notes"), "no dot in the name");

    ImportResult copied =
        CarryOutImport(bookDir, outside + QStringLiteral("story.txt"), ImportChoice::Copy);
    EXPECT_EQ(copied.done, Imported::Copied);
    EXPECT_EQ(copied.path, bookDir + QStringLiteral("story.TXT"));
    EXPECT_TRUE(copied.error.isEmpty());
    EXPECT_EQ(readBytes(copied.path), bytes);
    EXPECT_EQ(readBytes(outside + QStringLiteral("story.txt")), bytes);

    const ImportResult moved =
        CarryOutImport(bookDir, outside + QStringLiteral("notes"), ImportChoice::Move);
    EXPECT_EQ(moved.done, Imported::Moved);
    EXPECT_EQ(moved.path, bookDir + QStringLiteral("notes.TXT"));
    EXPECT_EQ(readBytes(moved.path), QByteArray("no dot in the name"));
    EXPECT_FALSE(QFile::exists(outside + QStringLiteral("notes")));

    // Leave hands back the source path itself. The story.TXT in the list below comes from the copy
    // made earlier in this test.
    const ImportResult left =
        CarryOutImport(bookDir, outside + QStringLiteral("story.txt"), ImportChoice::Leave);
    EXPECT_EQ(left.done, Imported::Left);
    EXPECT_EQ(left.path, outside + QStringLiteral("story.txt"));

    EXPECT_EQ(filesIn(bookDir),
              QStringList({QStringLiteral("notes.TXT"), QStringLiteral("story.TXT")}));
}

// A book of the same name in the book directory is replaced only by the same bytes; a
// different one keeps its name and its bytes, and the book comes in under a free name.
TEST_F(ImportFiles, ABookOfTheSameName) {
    // Both sources are called notes.txt but lie in different directories, so both aim at
    // notes.TXT.
    const QString a = outside + QStringLiteral("notes.txt");
    QDir(root.path()).mkpath(QStringLiteral("Other"));
    const QString b = root.path() + QStringLiteral("/Other/notes.txt");
    writeBytes(a, "the first notes");
    writeBytes(b, "the second notes");

    struct Case {
        const char* what;
        QString source;
        ImportChoice choice;
        const char* expectedName; // in the book directory
        bool renamed;             // another book held the first name
    };
    // The cases build on each other and must stay in this order. The first fills notes.TXT; the
    // second finds other bytes there and takes notes-2.TXT; the third passes notes.TXT again,
    // finds its own bytes in notes-2.TXT and replaces that file; the fourth matches neither and
    // gets notes-3.TXT.
    const Case cases[] = {
        {"the first book moves in", a, ImportChoice::Move, "notes.TXT", false},
        {"a different book of the name", b, ImportChoice::Copy, "notes-2.TXT", true},
        {"the same book again: its own copy is replaced", b, ImportChoice::Copy, "notes-2.TXT",
         true},
        {"a third, moved", a, ImportChoice::Move, "notes-3.TXT", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This applies to the last case alone: the first one moved `a` away, so it is written anew
        // with different text.
        if (!QFile::exists(c.source)) writeBytes(c.source, "the third notes");
        // The bytes are read before the import because a move deletes the source.
        const QByteArray bytes = readBytes(c.source);
        const ImportResult result = CarryOutImport(bookDir, c.source, c.choice);
        EXPECT_TRUE(result.error.isEmpty()) << result.error.toStdString();
        EXPECT_EQ(result.path, bookDir + s(c.expectedName));
        // nameTakenBy gives the holder of the unnumbered name, even when numbered names were taken
        // too: for notes-3.TXT it is still notes.TXT.
        EXPECT_EQ(result.nameTakenBy, c.renamed ? bookDir + s("notes.TXT") : QString());
        EXPECT_EQ(readBytes(result.path), bytes);
        EXPECT_EQ(QFile::exists(c.source), c.choice == ImportChoice::Copy);
    }
    EXPECT_EQ(readBytes(bookDir + s("notes.TXT")), QByteArray("the first notes"));
    EXPECT_EQ(readBytes(bookDir + s("notes-2.TXT")), QByteArray("the second notes"));
    EXPECT_EQ(readBytes(bookDir + s("notes-3.TXT")), QByteArray("the third notes"));
    // The numbered names come first because '-' sorts before '.'.
    EXPECT_EQ(filesIn(bookDir), QStringList({s("notes-2.TXT"), s("notes-3.TXT"), s("notes.TXT")}));

    // The same bytes under the first name are simply replaced, as before.
    writeBytes(a, "the first notes");
    const ImportResult same = CarryOutImport(bookDir, a, ImportChoice::Move);
    EXPECT_EQ(same.path, bookDir + s("notes.TXT"));
    EXPECT_TRUE(same.nameTakenBy.isEmpty());
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_EQ(filesIn(bookDir).size(), 3);
}

// What holds the name without being a book with the same bytes is never replaced: a folder,
// a file that cannot be read, a link that points nowhere.
TEST_F(ImportFiles, WhatHoldsTheNameIsLeftAlone) {
    // Every name the import would try is blocked in a different way: story.TXT by a folder,
    // story-2.TXT by an unreadable file, story-3.TXT by a dangling link. The first free name is
    // therefore story-4.TXT.
    writeBytes(outside + s("story.txt"), "the story");
    QDir(bookDir).mkdir(s("story.TXT"));
    writeBytes(bookDir + s("story-2.TXT"), "private");
    // Without read permission the contents cannot be compared, and that must not pass for equal.
    // For a user whom permissions do not stop, the bytes still differ, so the expected result is
    // the same.
    QFile::setPermissions(bookDir + s("story-2.TXT"), QFileDevice::WriteOwner);
    // QFile::exists follows links and returns false for this one, so an existence check alone
    // would take the name for free.
    ASSERT_TRUE(QFile::link(bookDir + s("nowhere"), bookDir + s("story-3.TXT")));
    const ImportResult result =
        CarryOutImport(bookDir, outside + s("story.txt"), ImportChoice::Move);
    // Read permission has to come back before the contents can be checked below.
    QFile::setPermissions(bookDir + s("story-2.TXT"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(result.done, Imported::Moved);
    EXPECT_EQ(result.path, bookDir + s("story-4.TXT"));
    EXPECT_EQ(readBytes(result.path), QByteArray("the story"));
    EXPECT_TRUE(QFileInfo(bookDir + s("story.TXT")).isDir());
    EXPECT_EQ(readBytes(bookDir + s("story-2.TXT")), QByteArray("private"));
    EXPECT_TRUE(QFileInfo(bookDir + s("story-3.TXT")).isSymLink());
}

TEST(ImportPaths, NumberedNamesKeepTheExtension) {
    const QString dir = s("/r/books/");
    // The number goes between the stem and the extension, after the last stem dot: a.b.rtf with 12
    // gives a.b-12.RTF.
    EXPECT_EQ(ImportTargetPath(dir, s("/t/notes.txt"), 2), s("/r/books/notes-2.TXT"));
    EXPECT_EQ(ImportTargetPath(dir, s("/t/notes"), 3), s("/r/books/notes-3.TXT"));
    EXPECT_EQ(ImportTargetPath(dir, s("/t/a.b.rtf"), 12), s("/r/books/a.b-12.RTF"));
    // Number 1 stands for the plain name, so a search for a free name can count up from 1 without
    // a special case.
    EXPECT_EQ(ImportTargetPath(dir, s("/t/notes.txt"), 1),
              ImportTargetPath(dir, s("/t/notes.txt")));
}

TEST_F(ImportFiles, FailedCopyKeepsTheOriginalAndSaysWhy) {
    writeBytes(outside + QStringLiteral("story.txt"), "the story");
    // No book directory.
    const QString noDir = root.path() + QStringLiteral("/Reader/gone/");
    // Move is tried as well as Copy because it is the choice that could lose the book: the source
    // may be deleted only after the copy has succeeded. One source file serves both rounds for
    // that reason.
    for (const ImportChoice choice : {ImportChoice::Copy, ImportChoice::Move}) {
        const ImportResult result =
            CarryOutImport(noDir, outside + QStringLiteral("story.txt"), choice);
        EXPECT_EQ(result.done, Imported::Left);
        EXPECT_EQ(result.path, outside + QStringLiteral("story.txt"));
        // The message names the directory without its closing slash.
        EXPECT_EQ(result.error,
                  root.path() + QStringLiteral("/Reader/gone: the directory does not exist"));
        EXPECT_EQ(readBytes(outside + QStringLiteral("story.txt")), QByteArray("the story"));
    }
    // An unreadable source: a missing file, a directory.
    for (const QString& source :
         {outside + QStringLiteral("missing.txt"), root.path() + QStringLiteral("/Texts")}) {
        SCOPED_TRACE(source.toStdString());
        // With Move, a directory given as the source would be at risk too; the check after the
        // loop makes sure it is still there.
        const ImportResult result = CarryOutImport(bookDir, source, ImportChoice::Move);
        EXPECT_EQ(result.done, Imported::Left);
        EXPECT_EQ(result.path, source);
        EXPECT_FALSE(result.error.isEmpty());
    }
    EXPECT_TRUE(QFileInfo(root.path() + QStringLiteral("/Texts")).isDir());
    EXPECT_TRUE(filesIn(bookDir).isEmpty());
}

TEST_F(ImportFiles, DiskFullDuringTheCopy) {
    const QByteArray bytes = bookBytes(256 * 1024);
    // Both files are written before the limit is set, since it would cut off this 262144-byte
    // source as well.
    writeBytes(outside + QStringLiteral("story.txt"), bytes);
    writeBytes(bookDir + QStringLiteral("story.TXT"), "an older copy");
    ImportResult result;
    {
        // At 65536 bytes the write breaks off after a quarter of the book. The inner block ends
        // the limit before the checks run.
        FileSizeLimit limit(64 * 1024);
        result = CarryOutImport(bookDir, outside + QStringLiteral("story.txt"), ImportChoice::Move);
    }
    EXPECT_EQ(result.done, Imported::Left);
    EXPECT_EQ(result.path, outside + QStringLiteral("story.txt"));
    EXPECT_FALSE(result.error.isEmpty());
    // The original is not deleted, the older copy is untouched, nothing half-written is left.
    EXPECT_EQ(readBytes(outside + QStringLiteral("story.txt")), bytes);
    EXPECT_EQ(readBytes(bookDir + QStringLiteral("story.TXT")), QByteArray("an older copy"));
    // The older copy has other bytes, so the new book would have gone to story-2.TXT. The list
    // shows that neither this nor a temporary file remains.
    EXPECT_EQ(filesIn(bookDir), QStringList{QStringLiteral("story.TXT")});
}

TEST_F(ImportFiles, MovingAFileOntoItselfKeepsIt) {
    // The book reached through a path whose directory part is not spelled as the book
    // directory, though it is the same directory and the same file.
    writeBytes(bookDir + QStringLiteral("story.TXT"), "the story");
    const QString sameFile = root.path() + QStringLiteral("/Reader/books/../books/story.TXT");
    // The membership check compares text and does not resolve "..", so this path counts as
    // outside. Without this precondition the test would not reach the case it is for.
    ASSERT_FALSE(IsInBookDir(bookDir, sameFile));
    // Source and target are one file here. Deleting the source after a successful "copy" would
    // destroy the only one, yet the result is still reported as Moved, with the path in its normal
    // spelling.
    const ImportResult result = CarryOutImport(bookDir, sameFile, ImportChoice::Move);
    EXPECT_EQ(result.done, Imported::Moved);
    EXPECT_EQ(result.path, bookDir + QStringLiteral("story.TXT"));
    EXPECT_EQ(readBytes(bookDir + QStringLiteral("story.TXT")), QByteArray("the story"));
}

TEST(ReplaceFileContents, FailsOnAFullDiskAndKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString target = dir.path() + QStringLiteral("/book.txt");
    writeBytes(target, "old");
    WriteFailure failure;
    {
        FileSizeLimit limit(1024);
        failure = ReplaceFileContents(target, bookBytes(8192));
    }
    // The failure names the file the caller asked for, whatever file was being written when the
    // space ran out.
    EXPECT_EQ(failure.path, target);
    EXPECT_FALSE(failure.error.isEmpty());
    EXPECT_EQ(readBytes(target), QByteArray("old"));
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("book.txt")});
}

// The dialog, driven through its widgets while OfferCopyMove waits for it.
class MoveCopyDialog : public ImportFiles {
  protected:
    FakeHost host;
    void SetUp() override {
        // The base SetUp comes first because it creates the tree and fills in bookDir and outside,
        // which the next lines use.
        ImportFiles::SetUp();
        host.s.BookDir = bookDir;
        host.main.show();
        writeBytes(outside + QStringLiteral("story.txt"), "the story");
    }
    // A widget of the dialog on show, or the dialog itself.
    template <typename T> T* find(const char* name) {
        const QString objectName = QString::fromLatin1(name);
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* form = qobject_cast<MoveCopyForm*>(top);
            if (!form || !form->isVisible()) continue;
            // findChild looks only at descendants, so the form's own name needs this separate
            // test. A widget of another type than T gives null.
            if (form->objectName() == objectName) return qobject_cast<T*>(form);
            return form->findChild<T*>(objectName);
        }
        return nullptr;
    }
    // Runs OfferCopyMove; `drive` acts on the dialog once it is on show.
    ImportResult offer(const QString& path, std::function<void()> drive) {
        bool driven = false;
        // The timer is queued before the call because OfferCopyMove blocks. It fires once the
        // dialog's event loop runs, so `drive` must close the dialog, or the call does not return.
        QTimer::singleShot(0, &host.main, [&] {
            drive();
            // This records that the timer ran during the call, not that the checks in `drive`
            // passed: a failed ASSERT there only leaves the lambda.
            driven = true;
        });
        const ImportResult result = OfferCopyMove(path, host.s.BookDir, &host.main, host.scripted);
        EXPECT_TRUE(driven) << "the dialog was not shown";
        return result;
    }
};

TEST_F(MoveCopyDialog, LooksAsDesigned) {
    offer(outside + QStringLiteral("story.txt"), [&] {
        auto* form = find<MoveCopyForm>("MoveCopyForm");
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->isVisible());
        // The dialog is modal: the main window is disabled while it is open and, as checked after
        // the call, enabled again afterwards.
        EXPECT_FALSE(host.main.isEnabled());
        EXPECT_EQ(form->windowTitle(), s("Move, copy or leave file?"));
        auto* label = find<QLabel>("Label2");
        auto* frame = find<QGroupBox>("Frame1");
        auto* ok = find<QPushButton>("OKButton");
        ASSERT_TRUE(label && frame && ok);
        EXPECT_EQ(label->text(),
                  s("The file you've selected is not in Folvane's own book directory."));
        // The font it was drawn in, by name; the screen shows the face that stands in for it.
        EXPECT_EQ(form->font().family(), s("MS Sans Serif"));
        EXPECT_DOUBLE_EQ(form->font().pointSizeF(), 8.25);
        EXPECT_EQ(label->font().family(), s("MS Sans Serif"));
        EXPECT_TRUE(label->font().bold());
        EXPECT_DOUBLE_EQ(label->font().pointSizeF(), 9.75);
        EXPECT_EQ(frame->title(), s("Would you like to:"));
        EXPECT_EQ(ok->text(), s("OK"));
        EXPECT_FALSE(ok->isEnabled());
        const char* captions[] = {
            "Move it to the book directory, deleting the original file to conserve hard drive "
            "space.",
            "Copy it to the book directory, leaving the original where it is.",
            "Leave it where it is now and open that copy from Folvane. - You shouldn't choose this "
            "if the file is on a floppy drive and you intend to add it your reading list.",
        };
        QRadioButton* options[3] = {};
        for (int i = 0; i < 3; ++i) {
            options[i] = find<QRadioButton>(
                QStringLiteral("MoveCopyOption%1").arg(i).toLatin1().constData());
            ASSERT_NE(options[i], nullptr);
            EXPECT_EQ(options[i]->text(), s(captions[i]));
            // No option is chosen in advance, which is why OK starts disabled.
            EXPECT_FALSE(options[i]->isChecked());
        }

        // The twips of the design at 15 twips a pixel. Where a caption needs more lines in the
        // font at hand, its control is taller and everything below it moves down as much.
        EXPECT_EQ(label->geometry().topLeft(), QPoint(16, 16));
        EXPECT_EQ(label->width(), 369);
        EXPECT_GE(label->height(), 33);
        EXPECT_GE(label->height(), label->heightForWidth(369));
        EXPECT_EQ(frame->geometry().left(), 32);
        EXPECT_EQ(frame->width(), 337);
        // The design puts the frame at 56 under a label 33 high. A label that needs 49 pixels
        // moves it down by 16, to 72.
        EXPECT_EQ(frame->y(), 56 + label->height() - 33);
        const int designTops[] = {24, 64, 104};
        const int designHeights[] = {33, 33, 41};
        // Sums up the extra height of the options checked so far. If the first is 49 high instead
        // of 33, the second is expected at 80 and the third at 120.
        int moved = 0;
        // The round indicator and its gap take up part of the 281 pixels, so the caption wraps in
        // a narrower space than the control's width.
        const int indent = options[0]->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                           options[0]->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(options[i]->x(), 24);
            EXPECT_EQ(options[i]->width(), 281);
            EXPECT_EQ(options[i]->y(), designTops[i] + moved);
            EXPECT_GE(options[i]->height(), designHeights[i]);
            // The height of 1000 is just ample room, so that the width alone decides where the
            // text wraps.
            const QRect caption = options[i]->fontMetrics().boundingRect(
                QRect(0, 0, 281 - indent, 1000), Qt::TextWordWrap, options[i]->text());
            EXPECT_LE(caption.height(), options[i]->height()) << "the caption is cut off";
            // Added after the checks of this option, because its own growth shifts only what lies
            // below it.
            moved += options[i]->height() - designHeights[i];
        }
        EXPECT_EQ(frame->height(), 153 + moved);
        // QRect::bottom() is the last row inside the rectangle, y + height - 1. In the unstretched
        // design the frame ends at row 208, so the button starts at 224 and the form is 269 high.
        EXPECT_EQ(ok->geometry(), QRect(32, frame->geometry().bottom() + 16, 337, 33));
        EXPECT_EQ(form->size(), QSize(401, ok->geometry().bottom() + 1 + 12));
        form->close();
    });
    EXPECT_TRUE(host.main.isEnabled());
}

TEST_F(MoveCopyDialog, EachChoice) {
    struct Case {
        int option;
        Imported done;
        bool inBookDir;
        bool originalKept;
    };
    const Case cases[] = {{0, Imported::Moved, true, false},
                          {1, Imported::Copied, true, true},
                          {2, Imported::Left, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        // The move case deletes the original and two cases leave a book behind, so each round
        // starts by restoring the source and clearing the target.
        writeBytes(outside + QStringLiteral("story.txt"), "the story");
        QFile::remove(bookDir + QStringLiteral("story.TXT"));
        const ImportResult result = offer(outside + QStringLiteral("story.txt"), [&] {
            auto* ok = find<QPushButton>("OKButton");
            auto* option = find<QRadioButton>(
                QStringLiteral("MoveCopyOption%1").arg(c.option).toLatin1().constData());
            ASSERT_TRUE(ok && option);
            // A new dialog does not remember the choice of the previous round.
            EXPECT_FALSE(ok->isEnabled());
            option->click();
            EXPECT_TRUE(option->isChecked());
            EXPECT_TRUE(ok->isEnabled());
            EXPECT_TRUE(ok->isDefault());
            ok->click();
        });
        EXPECT_EQ(result.done, c.done);
        EXPECT_EQ(result.path, c.inBookDir ? bookDir + QStringLiteral("story.TXT")
                                           : outside + QStringLiteral("story.txt"));
        EXPECT_EQ(QFile::exists(bookDir + QStringLiteral("story.TXT")), c.inBookDir);
        EXPECT_EQ(QFile::exists(outside + QStringLiteral("story.txt")), c.originalKept);
        EXPECT_TRUE(host.main.isEnabled());
    }
}

TEST_F(MoveCopyDialog, ClosingFromTheTitleBarLeavesTheFile) {
    const ImportResult result = offer(outside + QStringLiteral("story.txt"), [&] {
        // Move is picked but never confirmed. Closing the dialog without OK has to count as Leave,
        // or the original would be gone.
        find<QRadioButton>("MoveCopyOption0")->click();
        find<MoveCopyForm>("MoveCopyForm")->close();
    });
    EXPECT_EQ(result.done, Imported::Left);
    EXPECT_EQ(result.path, outside + QStringLiteral("story.txt"));
    EXPECT_EQ(readBytes(outside + QStringLiteral("story.txt")), QByteArray("the story"));
    EXPECT_TRUE(filesIn(bookDir).isEmpty());
}

TEST_F(MoveCopyDialog, NotShownForABookInTheBookDirectory) {
    bool shown = false;
    // Should the dialog appear after all, this closes it, so the test fails instead of waiting
    // forever.
    QTimer::singleShot(0, &host.main, [&] {
        if (auto* form = find<MoveCopyForm>("MoveCopyForm")) {
            shown = true;
            form->close();
        }
    });
    // The capitals show that the membership check ignores case before the dialog is considered. No
    // such file is written; the path alone decides, and it comes back unchanged.
    const QString path = bookDir.toUpper() + QStringLiteral("BOOK.TXT");
    const ImportResult result = OfferCopyMove(path, host.s.BookDir, &host.main, host.scripted);
    // With no dialog there may have been no event loop to fire the timer. It is run here, while
    // `shown` is still alive, so that the check below means something.
    QApplication::processEvents();
    EXPECT_FALSE(shown);
    EXPECT_EQ(result.done, Imported::Left);
    EXPECT_EQ(result.path, path);
}

TEST_F(MoveCopyDialog, FailedCopyIsToldAndTheOriginalOpens) {
    // Pointing at a directory that was never created makes the import fail after the reader has
    // chosen Move.
    host.s.BookDir = root.path() + QStringLiteral("/Reader/gone/");
    // The message is scripted before the dialog opens, since it comes up inside the OfferCopyMove
    // call.
    host.scripted.expectMessage(
        QStringLiteral("The book could not be copied into the book directory (%1/Reader/gone: the "
                       "directory does not exist).\rIt will be opened where it is.")
            .arg(root.path()));
    const ImportResult result = offer(outside + QStringLiteral("story.txt"), [&] {
        find<QRadioButton>("MoveCopyOption0")->click();
        find<QPushButton>("OKButton")->click();
    });
    EXPECT_EQ(result.done, Imported::Left);
    EXPECT_EQ(result.path, outside + QStringLiteral("story.txt"));
    EXPECT_EQ(readBytes(outside + QStringLiteral("story.txt")), QByteArray("the story"));
    EXPECT_TRUE(host.scripted.done());
}

TEST(MoveCopyFormWidgets, FixedBorderAndNamedControls) {
    MoveCopyForm form;
    expectFixedDialog(&form);
    expectNamedControls(&form);
    EXPECT_EQ(accessibleNameOf(form.findChild<QGroupBox*>(QStringLiteral("Frame1"))),
              QStringLiteral("Would you like to:"));
}

// The copy of a book that turned out unreadable is removed, but never the book itself.
TEST_F(ImportFiles, RemovingACopyNeverRemovesTheOriginal) {
    const QString original = outside + QStringLiteral("story.txt");
    writeBytes(original, "the story");
    const ImportResult copied = CarryOutImport(bookDir, original, ImportChoice::Copy);
    ASSERT_EQ(copied.done, Imported::Copied);
    EXPECT_TRUE(RemoveImportedCopy(original, copied.path));
    EXPECT_TRUE(filesIn(bookDir).isEmpty());
    EXPECT_EQ(readBytes(original), QByteArray("the story"));

    // The book directory reached through a link to the book's own folder: the "copy" is the
    // original, and stays.
    const QString linkedDir = root.path() + QStringLiteral("/linked/");
    // The link makes two different path texts lead to one file, so comparing the paths as strings
    // would not protect the original.
    ASSERT_TRUE(QFile::link(outside, root.path() + QStringLiteral("/linked")));
    const QString same = linkedDir + QStringLiteral("story.txt");
    EXPECT_FALSE(RemoveImportedCopy(original, same));
    EXPECT_EQ(readBytes(original), QByteArray("the story"));

    // The original gone meanwhile: the copy is all that is left of the book, and stays.
    writeBytes(bookDir + QStringLiteral("story.TXT"), "the story");
    // The copy was written again above because the first part of the test removed it. With the
    // original gone, the removal must refuse although the two paths differ.
    QFile::remove(original);
    EXPECT_FALSE(RemoveImportedCopy(original, bookDir + QStringLiteral("story.TXT")));
    EXPECT_TRUE(QFile::exists(bookDir + QStringLiteral("story.TXT")));
}
