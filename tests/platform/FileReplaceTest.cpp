/*
 * Runs the replacement of a file's lines against real files, links, pipes and devices, and judges
 * it by the sentence returned (empty on success) and by what is left on disk. Each test builds its
 * own pair of directories, so no state passes from one test to the next, and hands the scratch
 * path in the program directory to the call. After the call the tests compare bytes, permission
 * bits and whole directory listings, so a stray scratch file or a file created through a link
 * shows up. The last two tests cover the hidden scratch file used when no scratch path is given,
 * and the names that count as its leftovers.
 */
#include "platform/FileReplace.h"
#include "platform/TextFile.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}

// Uses lstat, so a link reports its own bits, not its target's. The failure value cannot be
// mistaken for a mode, since the mask 07777 leaves at most 4095.
unsigned modeOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return 0xFFFFFFFF;
    return st.st_mode & 07777;
}

// True for a dangling link too, because lstat does not look at the target; false when nothing has
// that name.
bool isLink(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Returns void because ASSERT_EQ leaves the function with a plain return: a failure ends this
// helper, not the test that called it. The target need not exist, which is how the dangling links
// are made.
void link(const QString& target, const QString& name) {
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()),
              0)
        << name.toStdString();
}

// A program directory with its scratch file, and a directory outside it.
struct Dirs {
    // Must stay the first member: the paths below are initialised from it in order of declaration.
    // Its destructor removes the whole tree.
    QTemporaryDir root;
    QString program = root.path() + S("/Folvane/");
    QString outside = root.path() + S("/elsewhere/");
    QString temp = program + S("temp.tmp");
    Dirs() {
        QDir(root.path()).mkdir(S("Folvane"));
        QDir(root.path()).mkdir(S("elsewhere"));
    }
    // Hidden is needed to list names that begin with a dot, System to list pipes and dangling
    // links; without them a leftover could go unseen. The result is sorted by name, so expected
    // lists must be in that order.
    QStringList entries(const QString& dir) const {
        return QDir(dir).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
};

} // namespace

TEST(FileReplace, KeepsThePermissionBitsOfTheFileItReplaces) {
    Dirs d;
    // The mask is fixed so that the outcome does not hang on the caller's shell. With 022, a file
    // merely created with the old bits would come out wrong for two of the modes: 0664 becomes
    // 0644 and 0602 becomes 0600.
    const mode_t mask = ::umask(022);
    for (unsigned mode : {0600u, 0640u, 0664u, 0602u}) {
        SCOPED_TRACE(mode);
        const QString file = d.program + S("BK0.PRF");
        writeBytes(file, "Title = old\r\n");
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), mode), 0);
        EXPECT_EQ(replaceFileLines(file, {S("Title = new")}, d.temp), QString());
        EXPECT_EQ(readBytes(file), QByteArray("Title = new\r\n"));
        EXPECT_EQ(modeOf(file), mode);
        QFile::remove(file);
    }
    // A new file gets the usual bits.
    EXPECT_EQ(replaceFileLines(d.program + S("BK1.PRF"), {S("x")}, d.temp), QString());
    // 0666 less the mask 022 gives 0644.
    EXPECT_EQ(modeOf(d.program + S("BK1.PRF")), 0644u);
    ::umask(mask);
    EXPECT_EQ(d.entries(d.program), (QStringList{S("BK1.PRF")}));
}

// A file made read-only is not replaced, although its directory would let the rename
// through: the write fails as one into a read-only directory does, and the file keeps its
// bytes and its bits. The bits count for root too, so this holds when the tests run as root.
TEST(FileReplace, AReadOnlyFileIsNotReplaced) {
    Dirs d;
    const QString file = d.program + S("BK0.PRF");
    const QString linked = d.program + S("Book.prf");
    const QString outsideFile = d.outside + S("shared.prf");
    // The link is made before its target exists; the loop below writes the target.
    link(outsideFile, linked);
    // None of these modes has a write bit for anyone, yet each lets the owner read, so the bytes
    // can still be compared below.
    for (unsigned mode : {0444u, 0400u, 0440u, 0404u}) {
        SCOPED_TRACE(mode);
        for (const QString& target : {file, outsideFile}) {
            writeBytes(target, "Bookmark = 0\r\n");
            ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), mode), 0);
        }
        // One file is reached directly, the other through its link. The message must name the path
        // that was passed, so the link and not its target.
        for (const QString& target : {file, linked}) {
            EXPECT_EQ(replaceFileLines(target, {S("BookMark = 2088")}, d.temp),
                      S("The file %1 could not be written: Permission denied.").arg(target));
            EXPECT_EQ(readBytes(target), QByteArray("Bookmark = 0\r\n"));
        }
        EXPECT_EQ(modeOf(file), mode);
        EXPECT_EQ(modeOf(outsideFile), mode);
        EXPECT_TRUE(isLink(linked));
        EXPECT_EQ(d.entries(d.program), (QStringList{S("BK0.PRF"), S("Book.prf")}));
        EXPECT_EQ(d.entries(d.outside), QStringList{S("shared.prf")});
        // Gives the write bit back, or writeBytes could not refill the files for the next mode.
        for (const QString& target : {file, outsideFile})
            ::chmod(QFile::encodeName(target).constData(), 0600);
    }
}

TEST(FileReplace, ALinkStaysALinkAndTheFileItPointsAtIsRewritten) {
    Dirs d;
    // Inside the program directory, and out of it (a preference file kept in a synced folder).
    struct Case {
        QString linkedTo;
    } cases[] = {{d.program + S("Book-home.prf")}, {d.outside + S("Book.prf")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.linkedTo.toStdString());
        writeBytes(c.linkedTo, "Font = Times\r\n");
        ASSERT_EQ(::chmod(QFile::encodeName(c.linkedTo).constData(), 0600), 0);
        const QString pref = d.program + S("Book.prf");
        link(c.linkedTo, pref);
        EXPECT_EQ(replaceFileLines(pref, {S("Font = Arial"), S("Books in list:")}, d.temp),
                  QString());
        // A rename onto the link's own name would leave a plain file here and the old bytes in the
        // target.
        EXPECT_TRUE(isLink(pref));
        EXPECT_EQ(readBytes(c.linkedTo), QByteArray("Font = Arial\r\nBooks in list:\r\n"));
        EXPECT_EQ(modeOf(c.linkedTo), 0600u);
        // No scratch file is left anywhere.
        EXPECT_FALSE(QFileInfo::exists(d.temp));
        // The link and its target, wherever the target lies: 2 + 0 entries in the first case, 1 +
        // 1 in the second.
        EXPECT_EQ(d.entries(d.outside).size() + d.entries(d.program).size(), 2);
        QFile::remove(pref);
        QFile::remove(c.linkedTo);
    }
}

TEST(FileReplace, TheScratchFileIsNeverFollowedOrReused) {
    Dirs d;
    const QString victim = d.outside + S("victim.txt");
    writeBytes(victim, "not yours");
    const QString layout = d.program + S("LayOut.prf");
    // temp.tmp as a link out of the directory, a dangling link, a pipe, a leftover file.
    int pipeEnd = -1;
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        if (kind == 0) {
            link(victim, d.temp);
        } else if (kind == 1) {
            // A writer that followed this link would create the missing file outside, which the
            // listing at the end would show.
            link(d.outside + S("nothing"), d.temp);
        } else if (kind == 2) {
            ASSERT_TRUE(makePipe(d.temp));
            // A reading end, so that a writer that opened the pipe would not wait for good.
            pipeEnd = ::open(QFile::encodeName(d.temp).constData(), O_RDONLY | O_NONBLOCK);
        } else {
            // Far longer than the 10 bytes written next, so a scratch file reused without being
            // cut would leave its tail in the result.
            writeBytes(d.temp, QByteArray(5000, 'x'));
        }
        EXPECT_EQ(replaceFileLines(layout, {S(" 2 "), S(" 0 ")}, d.temp), QString());
        EXPECT_EQ(readBytes(layout), QByteArray(" 2 \r\n 0 \r\n"));
        // Renaming a scratch link into place would turn the layout file into a link.
        EXPECT_FALSE(isLink(layout));
        // Both checks are needed: exists() follows links and so reports false for a dangling one.
        EXPECT_FALSE(QFileInfo::exists(d.temp) || isLink(d.temp));
        if (pipeEnd >= 0) ::close(pipeEnd);
        pipeEnd = -1;
    }
    EXPECT_EQ(readBytes(victim), QByteArray("not yours"));
    EXPECT_EQ(d.entries(d.outside), QStringList{S("victim.txt")});
}

TEST(FileReplace, OnlyARegularOrMissingFileIsReplaced) {
    Dirs d;
    const QString pipe = d.program + S("Book.prf");
    ASSERT_TRUE(makePipe(pipe));
    const QString dangling = d.program + S("BK0.PRF");
    link(d.outside + S("gone.prf"), dangling);
    const QString device = d.program + S("BK1.PRF");
    link(S("/dev/null"), device);

    EXPECT_EQ(replaceFileLines(pipe, {S("x")}, d.temp),
              S("The file %1 could not be written: it is not a regular file.").arg(pipe));
    EXPECT_EQ(replaceFileLines(dangling, {S("x")}, d.temp),
              S("The file %1 could not be written: it is a link to a file that does not exist.")
                  .arg(dangling));
    // Only the refusal is checked here, not its wording.
    EXPECT_FALSE(replaceFileLines(device, {S("x")}, d.temp).isEmpty());

    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(pipe).constData(), &st), 0);
    // The pipe must still be a pipe: a rename over its name would have put a regular file there.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(isLink(dangling));
    EXPECT_TRUE(isLink(device));
    EXPECT_TRUE(d.entries(d.outside).isEmpty());
    EXPECT_EQ(d.entries(d.program), (QStringList{S("BK0.PRF"), S("BK1.PRF"), S("Book.prf")}));
}

TEST(FileReplace, HiddenScratchFileBesideTheTargetWhenTheProgramHasNone) {
    Dirs d;
    const QString book = d.program + S("story.txt");
    // No scratch path is given, so the object picks a name beside the target; it is read after
    // open().
    FileReplacement file(book);
    ASSERT_TRUE(file.open());
    const QString scratch = QFileInfo(file.scratchPath()).fileName();
    EXPECT_TRUE(isLeftoverScratchName(scratch)) << scratch.toStdString();
    EXPECT_TRUE(scratch.startsWith(S(".story.txt."))) << scratch.toStdString();
    // The order matters: the bytes are written and synced before commit puts them under the final
    // name, and && stops at the first step that fails.
    ASSERT_TRUE(file.write("abc", 3) && file.sync() && file.commit());
    EXPECT_EQ(readBytes(book), QByteArray("abc"));
    EXPECT_EQ(d.entries(d.program), QStringList{S("story.txt")});
}

// The accepted form is a dot, a name that is not empty, a dot, eight lower-case hex digits and
// .part at the very end. Each refused case breaks one of these: no leading dot, seven digits,
// capitals, a further suffix, no name, and a g among the digits.
TEST(FileReplace, LeftoverNamesAreExactlyThoseOfTheHiddenScratchFile) {
    struct Case {
        const char* name;
        bool leftover;
    } cases[] = {
        {".story.txt.0a1b2c3d.part", true},  {".a.b.c.ffffffff.part", true},
        {"story.txt.0a1b2c3d.part", false},  {".story.txt.0a1b2c3.part", false},
        {".story.txt.0A1B2C3D.part", false}, {".story.txt.0a1b2c3d.part.txt", false},
        {"..0a1b2c3d.part", false},          {".story.txt.0a1b2c3g.part", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isLeftoverScratchName(S(c.name)), c.leftover) << c.name;
}
