// A kill at each write step of the reader's writes, and the start after it. The program
// directory of every run is made the same; a child process (this test program again, running
// KillPointChild) does one operation and is killed, by SIGKILL from inside the write, at its
// n-th write step: n = 1, 2, ... until the operation ends without reaching step n. After each
// run a new reader starts on the directory. It must start (the dead reader's lock is taken
// over), every file must hold either what it held before the operation or what the whole
// operation writes (never a mix, never lost), and nothing unfinished may be left: no
// scratch file, no per-book file the reading list does not name, nothing kept beside a text
// (its contents, source, look) without the text. The kill falls on a write step itself, so
// nothing depends on timing.
#include "core/ReaderState.h"
#include "formats/ConvertedText.h"
#include "formats/epub/EpubConversion.h"
#include "index/IndexEntries.h"
#include "open/Import.h"
#include "platform/FileReplace.h"
#include "platform/TextFile.h"
#include "shelf/AddToList.h"
#include "shelf/PrefFiles.h"
#include "shelf/SummaryNotes.h"
#include "shell/StartUp.h"
#include "support/EpubMaker.h"
#include "support/ScriptedPrompts.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <optional>

namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}

// The directories of one run: root/prog is the program directory, root/outside holds the
// books from outside.
QString programDir(const QString& root) {
    return root + S("/prog/");
}
QString outsideDir(const QString& root) {
    return root + S("/outside/");
}

// The program directory with one listed book (bookmark, notes and index words kept), a book
// to add, an EPUB book with contents and a book to move in.
void prepare(const QString& root, const QString& epub) {
    const QString prog = programDir(root);
    QDir().mkpath(prog + S("books"));
    QDir().mkpath(outsideDir(root));
    const QDir assets(S(FOLVANE_SOURCE_DIR "/assets"));
    for (const QString& f : assets.entryList({S("*.bmp")}))
        QFile::copy(assets.filePath(f), prog + f);
    const QString listed = prog + S("books/listed.txt");
    writeBytes(listed, "A listed book.\r\n");
    writeBytes(prog + S("books/new.txt"), "A book to add.\r\n");
    writeBytes(prog + S("Book.prf"),
               (S("Font = DejaVu Sans\r\nFont size =10\r\nBooks in list:\r\n") + listed +
                S("-792ff-BK0.PRF-792ff-Listed\r\nEnd of book list.\r\n"))
                   .toUtf8());
    writeBytes(prog + S("BK0.PRF"),
               (S("Title = Listed\r\nAuthor = \r\nPath = ") + listed +
                S("\r\nPreference File = BK0.PRF\r\nFont = DejaVu Sans\r\nFontSize = 10\r\n"
                  "Bookmark = 120\r\nNotes:\r\nA note.\r\nNotes End:\r\nIndex words:\r\nwhale\r\n"
                  "Index End:\r\n"))
                   .toUtf8());
    writeBytes(prog + S("Folvane.ini"), "page colours = sepia\r\n");
    writeBytes(outsideDir(root) + S("moved.txt"), "A book moved in.\r\n");
    QFile::copy(epub, outsideDir(root) + S("story.epub"));
}

// An EPUB book with contents, made once: the archive holds the time it was made.
void makeEpub(const QString& path) {
    std::vector<ZipFile> files =
        simpleEpub({"<h1 id=\"a\">First</h1><p>One.</p>", "<h1 id=\"b\">Second</h1><p>Two.</p>"});
    files.push_back({S("OPS/toc.ncx"), "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\">"
                                       "<navMap><navPoint><navLabel><text>One</text></navLabel>"
                                       "<content src=\"1.xhtml#a\"/></navPoint>"
                                       "<navPoint><navLabel><text>Two</text></navLabel>"
                                       "<content src=\"2.xhtml#b\"/></navPoint></navMap></ncx>"});
    for (ZipFile& f : files)
        if (f.name == S("OPS/book.opf"))
            f.bytes.replace("</manifest>", "<item id=\"n\" href=\"toc.ncx\" "
                                           "media-type=\"application/x-dtbncx+xml\"/></manifest>");
    EXPECT_EQ(writeZip(path, files), QString());
}

// Every file under root but the toolbar pictures and the lock, with its bytes; root in them
// stands as "ROOT", so that the files of two runs compare.
std::map<QString, QByteArray> filesUnder(const QString& root) {
    std::map<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (file.endsWith(S(".bmp")) || file.endsWith(S("/folvane.lock"))) continue;
        files[file.mid(root.size())] = readBytes(file).replace(root.toUtf8(), "ROOT");
    }
    return files;
}

struct ChildRun {
    bool killed = false; // killed at the step asked for
    bool ended = false;  // ran to its end without failing
    QString output;
};

ChildRun runChild(const QString& root, const char* operation, int killAt) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(S("FOLVANE_KILL_OPERATION"), S(operation));
    env.insert(S("FOLVANE_KILL_AT"), QString::number(killAt));
    env.insert(S("FOLVANE_KILL_ROOT"), root);
    env.insert(S("QT_QPA_PLATFORM"), S("offscreen"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(programDir(root));
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(), {S("--gtest_filter=KillPointChild.*")});
    EXPECT_TRUE(p.waitForFinished(120000));
    ChildRun run;
    run.output = QString::fromUtf8(p.readAll());
    run.killed = p.exitStatus() == QProcess::CrashExit &&
                 run.output.contains(QStringLiteral("killed at write step %1\n").arg(killAt));
    run.ended = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return run;
}

// The start after a run: the reader must come up on the directory, and leaves it as it found
// it but for the leftovers it clears.
void startAgain(const QString& root) {
    const QString old = QDir::currentPath();
    QDir::setCurrent(programDir(root));
    {
        ReaderState state;
        ScriptedPrompts prompts;
        prompts.expectMessage(S("24-bit color"));
        StartedReader started = StartReader({}, state, prompts, [](BookMain& b) {
            b.endProcess = [] {};
            b.colorDepth = [] { return 24; };
        });
        EXPECT_NE(started.window, nullptr) << "the next start did not come up";
        EXPECT_TRUE(prompts.done());
    }
    QDir::setCurrent(old);
}

// What a start must never find after itself.
void expectNoLeftovers(const QString& root) {
    const QString prog = programDir(root);
    EXPECT_FALSE(QFile::exists(prog + S("temp.tmp")));
    const TextFileLines list = readLines(prog + S("Book.prf"));
    ASSERT_TRUE(list.ok);
    const std::vector<BookEntry> entries = entriesOfPrefLines(list.lines);
    for (const auto& [name, bytes] : filesUnder(root)) {
        const QString file = QFileInfo(name).fileName();
        EXPECT_FALSE(isLeftoverScratchName(file)) << name.toStdString();
        if (file.startsWith(S("BK")) && file.endsWith(S(".PRF"))) {
            bool named = false;
            for (const BookEntry& e : entries)
                named = named || e.BookPrefName == file;
            EXPECT_TRUE(named) << "an unlisted per-book file is left: " << name.toStdString();
        }
        for (const QString& suffix : {S(".contents"), S(".source"), S(".look")}) {
            if (file.endsWith(suffix)) {
                EXPECT_TRUE(QFile::exists(root + name.chopped(suffix.size())))
                    << name.toStdString();
            }
        }
    }
    for (const BookEntry& e : entries)
        EXPECT_TRUE(readLines(prog + e.BookPrefName).ok) << e.BookPrefName.toStdString();
}

} // namespace

TEST(KillPoints, EachWriteStepThenTheNextStart) {
    QTemporaryDir shared;
    const QString epub = shared.path() + S("/story.epub");
    makeEpub(epub);
    const char* operations[] = {"add to the list", "conversion", "import", "settings",
                                "bookmark",        "notes",      "index",  "quit"};
    for (const char* operation : operations) {
        SCOPED_TRACE(operation);
        // The whole operation, and what it leaves.
        QTemporaryDir whole;
        prepare(whole.path(), epub);
        const std::map<QString, QByteArray> before = filesUnder(whole.path());
        const ChildRun done = runChild(whole.path(), operation, 0);
        ASSERT_TRUE(done.ended) << done.output.toStdString();
        // A normal end leaves no lock behind.
        EXPECT_FALSE(QFile::exists(programDir(whole.path()) + S("folvane.lock")));
        startAgain(whole.path());
        const std::map<QString, QByteArray> after = filesUnder(whole.path());
        EXPECT_NE(after, before) << "the operation wrote nothing";

        int steps = 0;
        for (int n = 1; n < 64; ++n) {
            SCOPED_TRACE(n);
            QTemporaryDir run;
            prepare(run.path(), epub);
            const ChildRun cut = runChild(run.path(), operation, n);
            if (cut.ended) break;
            ASSERT_TRUE(cut.killed) << cut.output.toStdString();
            steps = n;
            startAgain(run.path());
            const std::map<QString, QByteArray> found = filesUnder(run.path());
            expectNoLeftovers(run.path());
            // Each file holds what it held before or what the whole operation wrote.
            std::map<QString, bool> names;
            for (const auto* files : {&before, &after, &found})
                for (const auto& [name, bytes] : *files)
                    names[name] = true;
            for (const auto& [name, unused] : names) {
                auto held = [name](const std::map<QString, QByteArray>& files) {
                    const auto it = files.find(name);
                    return it == files.end() ? std::optional<QByteArray>()
                                             : std::optional<QByteArray>(it->second);
                };
                EXPECT_TRUE(held(found) == held(before) || held(found) == held(after))
                    << name.toStdString();
            }
        }
        EXPECT_GE(steps, 3) << "the operation was never cut";
    }
}

// One operation of the table, run as a child process of it and killed at a write step. Run
// alone it has nothing to do.
TEST(KillPointChild, OneOperation) {
    const QByteArray operation = qgetenv("FOLVANE_KILL_OPERATION");
    if (operation.isEmpty()) GTEST_SKIP() << "runs only as the child of KillPoints";
    static int killAt = 0;
    static int step = 0;
    killAt = qEnvironmentVariableIntValue("FOLVANE_KILL_AT");
    const QString root = qEnvironmentVariable("FOLVANE_KILL_ROOT");
    writeStepHook = [](WriteStep) {
        if (++step != killAt) return;
        std::fprintf(stdout, "killed at write step %d\n", step);
        std::fflush(stdout);
        std::raise(SIGKILL);
    };

    ReaderState state;
    ScriptedPrompts prompts;
    prompts.expectMessage(S("24-bit color"));
    const bool quit = operation == "quit";
    StartedReader started = StartReader({}, state, prompts, [quit](BookMain& b) {
        if (!quit) b.endProcess = [] {}; // the quit ends the process as the reader does
        b.colorDepth = [] { return 24; };
    });
    ASSERT_NE(started.window, nullptr);
    BookMain& w = *started.window;
    const QString prog = state.ProgramDir;
    const BookEntry listed{prog + S("books/listed.txt"), S("Listed"), S("BK0.PRF")};

    if (operation == "add to the list") {
        prompts.expectInput(S("What title would you like to give this book?"), S("New"));
        state.CurrentBookPath = prog + S("books/new.txt");
        ASSERT_TRUE(w.SuccessfullyOpenedFile(state.CurrentBookPath, BookLoadType::PlainText));
        AddItToTheList(w);
        EXPECT_TRUE(state.BookIsListed);
    } else if (operation == "conversion") {
        const QString source = outsideDir(root) + S("story.epub");
        const QByteArray bytes = readBytes(source);
        const WrittenText written = writeConvertedText(
            state.BookDir, S("story"), SourceFile::of(source, bytes), ConvertFromEpub(bytes));
        EXPECT_EQ(written.failure, QString());
    } else if (operation == "import") {
        EXPECT_EQ(
            CarryOutImport(state.BookDir, outsideDir(root) + S("moved.txt"), ImportChoice::Move)
                .done,
            Imported::Moved);
    } else if (operation == "settings") {
        w.SetPageColours(PageColours::Night);
    } else if (operation == "bookmark") {
        EXPECT_EQ(PlaceBookMark(prog + S("BK0.PRF"), state.TempFile, 4321), QString());
    } else if (operation == "notes") {
        // The two writes of the notes dialog's save: the per-book file, then the entry line.
        BookEntry renamed = listed;
        renamed.BookTitle = S("Renamed");
        SummaryEdit edit{renamed.BookTitle, S("An Author"),    S("DejaVu Sans"),
                         S("10"),           S("Other notes."), false};
        EXPECT_EQ(SaveBookSummary(prog, state.TempFile, renamed, edit), QString());
        EXPECT_EQ(ReplaceBookEntry(state.PrefFile, state.TempFile, renamed), QString());
    } else if (operation == "index") {
        EXPECT_EQ(SaveIndexWords(prog + S("BK0.PRF"), state.TempFile, {S("ahab"), S("whale")}),
                  QString());
    } else if (operation == "quit") {
        state.CurrentBookPath = listed.BookPath;
        ASSERT_TRUE(w.SuccessfullyOpenedFile(listed.BookPath, BookLoadType::PlainText));
        w.close(); // ends the process when it gets through
        ADD_FAILURE() << "the quit did not end the process";
    } else {
        ADD_FAILURE() << "no such operation: " << operation.constData();
    }
    EXPECT_TRUE(prompts.done());
}
