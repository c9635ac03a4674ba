// Whole-file reads and writes against a real file system, with system-call failures injected
// through the seam and a real full disk where the test may mount one.
#include "common/files.h"

#include "ini/inierror.h"
#include "ini/inifile.h"
#include "ini/systemcalls.h"
#include "ini/wholefile.h"
#include "common/smallfilesystem.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <grp.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using kestrane::FailingSystemCalls;
using kestrane::FileError;
using kestrane::readWholeFile;
using kestrane::replaceWholeFile;
using kestrane::ScopedSystemCalls;
using kestrane::SystemCall;

namespace {

std::string errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "<no error>";
}

struct stat statOf(const QString& path)
{
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info;
}

std::string local(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

QStringList entriesOf(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A test that would block on a pipe ends the test program instead of hanging it.
class Watchdog {
public:
    Watchdog() { ::alarm(20); }
    ~Watchdog() { ::alarm(0); }
};

class WholeFile : public ::testing::Test {
protected:
    QString pathOf(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(WholeFile, NothingThereReadsAsNothing)
{
    writeBytes(pathOf("plain"), "x");
    ASSERT_EQ(::symlink("gone", local(pathOf("dangling")).c_str()), 0);
    for (const QString& path :
         {QString(), pathOf("missing"), pathOf("no dir/file"), pathOf("plain/below"), pathOf("dangling")})
        EXPECT_EQ(readWholeFile(local(path)), std::nullopt) << path.toStdString();
}

TEST_F(WholeFile, ReadsThroughLinksUpToTheLimit)
{
    writeBytes(pathOf("ten"), "0123456789");
    ASSERT_EQ(::symlink("ten", local(pathOf("link")).c_str()), 0);
    EXPECT_EQ(readWholeFile(local(pathOf("link")), 10), "0123456789");
    EXPECT_EQ(errorOf([&] { readWholeFile(local(pathOf("ten")), 9); }),
              "Cannot read " + local(pathOf("ten")) + ": the file is larger than 9 bytes");
}

// Anything the file system holds that is not a whole readable file is an error naming it, found
// without opening what is not a regular file (a pipe would block).
TEST_F(WholeFile, WhatIsThereButCannotBeReadIsAnError)
{
    ASSERT_TRUE(QDir().mkdir(pathOf("dir")));
    ASSERT_EQ(::mkfifo(local(pathOf("fifo")).c_str(), 0644), 0);
    ASSERT_EQ(::symlink("loop", local(pathOf("loop")).c_str()), 0);
    // A sparse file far over the limit: refused from its size, long before reading it could hurt.
    QFile huge(pathOf("huge.ini"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(qint64{1} << 32));
    huge.close();
    writeBytes(pathOf("ok"), "[S]\n");

    const struct {
        QString name;
        SystemCall call; // with error 0, none fails
        int error;
        std::string reason;
    } cases[] = {
        {"dir", SystemCall::Open, 0, "it is a directory"},
        {"fifo", SystemCall::Open, 0, "it is a named pipe, not a regular file"},
        {"loop", SystemCall::Open, 0, std::strerror(ELOOP)},
        {"huge.ini", SystemCall::Open, 0, "the file is larger than 16 MiB"},
        {"ok", SystemCall::Open, EACCES, "Permission denied"},
        {"ok", SystemCall::Read, EIO, "Input/output error"},
        {"ok", SystemCall::Lstat, EIO, "Input/output error"},
        {"ok", SystemCall::Fstat, EOVERFLOW, std::strerror(EOVERFLOW)},
    };
    const Watchdog watchdog;
    for (const auto& c : cases) {
        const std::string path = local(pathOf(c.name));
        const auto failing = [&](const std::function<void()>& action) {
            FailingSystemCalls calls(c.call, c.error != 0 ? 1 : 0, c.error);
            const ScopedSystemCalls scope(calls);
            return errorOf(action);
        };
        EXPECT_EQ(failing([&] { readWholeFile(path); }), "Cannot read " + path + ": " + c.reason);
        EXPECT_EQ(failing([&] { kestrane::IniFile ini(path); }), "Cannot read " + path + ": " + c.reason);
    }
}

TEST_F(WholeFile, ReplacesKeepingTheModeAndLeavesNothingElse)
{
    const QString path = pathOf("Settings.ini");
    writeBytes(path, "old and longer\n");
    ASSERT_EQ(::chmod(local(path).c_str(), 0640), 0);
    replaceWholeFile(local(path), "new\n");
    EXPECT_EQ(readBytes(path), "new\n");
    EXPECT_EQ(statOf(path).st_mode & 07777, 0640u);

    const mode_t mask = ::umask(022);
    ::umask(mask);
    replaceWholeFile(local(pathOf("fresh")), "");
    EXPECT_EQ(readBytes(pathOf("fresh")), "");
    EXPECT_EQ(statOf(pathOf("fresh")).st_mode & 07777, 0666u & ~mask);
    EXPECT_EQ(entriesOf(dir.path()), (QStringList{"Settings.ini", "fresh"}));
}

// Every failure before the rename leaves the old file byte for byte and no temporary file.
TEST_F(WholeFile, InjectedFailuresLeaveTheOldFileWhole)
{
    const QString path = pathOf("Project.Prj");
    const std::string old = "[Settings]\r\nTarget=old\r\n";
    writeBytes(path, old);
    const struct {
        SystemCall call;
        int nth;
        int error;
    } cases[] = {
        {SystemCall::Open, 1, EMFILE},
        {SystemCall::Open, 1, ENOSPC},
        {SystemCall::Write, 1, ENOSPC},
        {SystemCall::Write, 1, EIO},
        {SystemCall::Fsync, 1, EIO},
        {SystemCall::Close, 1, EIO},
        {SystemCall::Fchmod, 1, EIO},
        {SystemCall::Rename, 1, EXDEV},
        {SystemCall::Lstat, 1, EACCES},
        {SystemCall::Open, 1, EROFS},
    };
    for (const auto& c : cases) {
        FailingSystemCalls failing(c.call, c.nth, c.error);
        const ScopedSystemCalls scope(failing);
        EXPECT_EQ(errorOf([&] { replaceWholeFile(local(path), std::string(100000, 'x')); }),
                  "Unable to write to " + local(path) + ": " + std::strerror(c.error))
            << static_cast<int>(c.call) << " " << c.error;
        EXPECT_EQ(readBytes(path), old);
        EXPECT_EQ(entriesOf(dir.path()), QStringList{"Project.Prj"});
    }

    // A name already taken by a temporary file of another writer is passed over.
    FailingSystemCalls taken(SystemCall::Open, 1, EEXIST);
    const ScopedSystemCalls scope(taken);
    replaceWholeFile(local(path), "new");
    EXPECT_EQ(readBytes(path), "new");
}

// Once the rename is done the new content stands, but a directory that could not be synced is
// still reported: the save may not survive a crash.
TEST_F(WholeFile, FailedDirectorySyncIsReported)
{
    const QString path = pathOf("History.Lst");
    writeBytes(path, "old");
    FailingSystemCalls failing(SystemCall::Fsync, 2, EIO);
    const ScopedSystemCalls scope(failing);
    EXPECT_EQ(errorOf([&] { replaceWholeFile(local(path), "new"); }),
              "Unable to write to " + local(path) + ": Input/output error");
    EXPECT_EQ(readBytes(path), "new");
}

TEST_F(WholeFile, OnlyRegularFilesAreReplaced)
{
    ASSERT_TRUE(QDir().mkdir(pathOf("dir")));
    ASSERT_EQ(::mkfifo(local(pathOf("fifo")).c_str(), 0666), 0);
    ASSERT_EQ(::symlink("fifo", local(pathOf("to fifo")).c_str()), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = local(pathOf("sock"));
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // As root a device node can be made; turning it into a file was the worst of these.
    const bool device = ::mknod(local(pathOf("null")).c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    writeBytes(pathOf("read-only"), "kept");
    ASSERT_EQ(::chmod(local(pathOf("read-only")).c_str(), 0444), 0);

    const struct {
        QString name;
        std::string reason;
    } cases[] = {
        {"dir", "it is a directory"},
        {"fifo", "it is a named pipe, not a regular file"},
        {"to fifo", "it is a named pipe, not a regular file"},
        {"sock", "it is a socket, not a regular file"},
        {"null", "it is a device, not a regular file"},
        {"read-only", "the file is read-only"},
    };
    const Watchdog watchdog;
    for (const auto& c : cases) {
        if (c.name == "null" && !device)
            continue;
        const std::string path = local(pathOf(c.name));
        const mode_t before = statOf(pathOf(c.name)).st_mode;
        EXPECT_EQ(errorOf([&] { replaceWholeFile(path, "text"); }), "Unable to write to " + path + ": " + c.reason);
        EXPECT_EQ(statOf(pathOf(c.name)).st_mode, before) << c.name.toStdString();
    }
    ::close(sock);
    EXPECT_EQ(readBytes(pathOf("read-only")), "kept");
    EXPECT_EQ(entriesOf(dir.path()).size(), device ? 6 : 5);
}

// The link stays a link, wherever it points; the file at the end of the chain is replaced, through
// a temporary file in that file's own directory.
TEST_F(WholeFile, LinksToRegularFilesAreFollowed)
{
    ASSERT_TRUE(QDir().mkdir(pathOf("real")));
    writeBytes(pathOf("real/makefile"), "old");
    ASSERT_EQ(::symlink("real/makefile", local(pathOf("first")).c_str()), 0);
    ASSERT_EQ(::symlink(local(pathOf("first")).c_str(), local(pathOf("second")).c_str()), 0);

    replaceWholeFile(local(pathOf("second")), "new");
    EXPECT_EQ(readBytes(pathOf("real/makefile")), "new");
    EXPECT_TRUE(S_ISLNK(statOf(pathOf("first")).st_mode));
    EXPECT_TRUE(S_ISLNK(statOf(pathOf("second")).st_mode));
    EXPECT_EQ(entriesOf(pathOf("real")), QStringList{"makefile"});

    ASSERT_EQ(::symlink("real/new file", local(pathOf("ahead")).c_str()), 0);
    replaceWholeFile(local(pathOf("ahead")), "made");
    EXPECT_EQ(readBytes(pathOf("real/new file")), "made");
    EXPECT_TRUE(S_ISLNK(statOf(pathOf("ahead")).st_mode));
}

TEST_F(WholeFile, RootKeepsTheOwnerAndGroupOfAnotherUsersFile)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    const QString path = pathOf("Settings.ini");
    writeBytes(path, "old");
    ASSERT_EQ(::chown(local(path).c_str(), 1234, 2345), 0);
    ASSERT_EQ(::chmod(local(path).c_str(), 02640), 0);
    replaceWholeFile(local(path), "new");
    const struct stat info = statOf(path);
    EXPECT_EQ(readBytes(path), "new");
    EXPECT_EQ(info.st_uid, 1234u);
    EXPECT_EQ(info.st_gid, 2345u);
    EXPECT_EQ(info.st_mode & 07777, 02640u);
}

// In a directory that takes no new file, a writable file is overwritten in place; room is taken
// first, so that a full disk leaves the old content.
TEST_F(WholeFile, InPlaceOnlyWhereNoNewFileCanBeMade)
{
    const QString path = pathOf("makefile");
    writeBytes(path, "a longer old makefile\n");
    const ino_t inode = statOf(path).st_ino;
    {
        FailingSystemCalls noNewFile(SystemCall::Open, 1, EACCES);
        const ScopedSystemCalls scope(noNewFile);
        replaceWholeFile(local(path), "new\n");
    }
    EXPECT_EQ(readBytes(path), "new\n");
    EXPECT_EQ(statOf(path).st_ino, inode);
    {
        FailingSystemCalls noNewFile(SystemCall::Open, 1, EACCES);
        const ScopedSystemCalls scope(noNewFile);
        EXPECT_EQ(errorOf([&] { replaceWholeFile(local(pathOf("absent")), "x"); }),
                  "Unable to write to " + local(pathOf("absent")) + ": Permission denied");
    }
    // A failure at any write leaves the old bytes: the first (what goes beyond the old end) fails
    // before an old byte has changed, a later one has the old bytes put back.
    for (const auto& [nth, error] : {std::pair{1, ENOSPC}, std::pair{2, EIO}}) {
        FailingSystemCalls failingWrite(SystemCall::Pwrite, nth, error);
        FailingSystemCalls noNewFile(SystemCall::Open, 1, EACCES, failingWrite);
        const ScopedSystemCalls scope(noNewFile);
        EXPECT_EQ(errorOf([&] { replaceWholeFile(local(path), std::string(10000, 'x')); }),
                  "Unable to write to " + local(path) + ": " + std::strerror(error))
            << nth;
        EXPECT_EQ(readBytes(path), "new\n") << nth;
    }
    FailingSystemCalls failingSync(SystemCall::Fsync, 1, EIO);
    FailingSystemCalls noNewFile(SystemCall::Open, 1, EACCES, failingSync);
    const ScopedSystemCalls scope(noNewFile);
    EXPECT_EQ(errorOf([&] { replaceWholeFile(local(path), "2"); }),
              "Unable to write to " + local(path) + ": Input/output error");
    EXPECT_EQ(readBytes(path), "new\n");
}

// The real case: a user who may write the file but not its directory, in a child process that
// takes the user's identity.
TEST_F(WholeFile, InPlaceForAUserWhoMayNotWriteTheDirectory)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    testsupport::SmallFileSystem disk; // a directory every user can reach, owned by root
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    const QString mine = disk.path("mine.mk");
    const QString roots = disk.path("root.mk");
    writeBytes(mine, "old\n");
    writeBytes(roots, "root's\n");
    ASSERT_EQ(::chown(local(mine).c_str(), 1234, 1234), 0);
    const ino_t inode = statOf(mine).st_ino;

    const auto asUser = [](const std::function<int()>& body) {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(::setgid(1234) == 0 && ::setuid(1234) == 0 ? body() : 99);
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(asUser([&] {
                  replaceWholeFile(local(mine), "new\n");
                  return 0;
              }),
              0);
    EXPECT_EQ(readBytes(mine), "new\n");
    EXPECT_EQ(statOf(mine).st_ino, inode);
    EXPECT_EQ(statOf(mine).st_uid, 1234u);

    EXPECT_EQ(asUser([&] {
                  const std::string e = errorOf([&] { replaceWholeFile(local(roots), "x"); });
                  return e == "Unable to write to " + local(roots) + ": Permission denied" ? 0 : 1;
              }),
              0);
    EXPECT_EQ(readBytes(roots), "root's\n");

    ASSERT_TRUE(disk.fill());
    EXPECT_EQ(asUser([&] {
                  const std::string e = errorOf([&] { replaceWholeFile(local(mine), std::string(20000, 'x')); });
                  return e == "Unable to write to " + local(mine) + ": No space left on device" ? 0 : 1;
              }),
              0);
    EXPECT_EQ(readBytes(mine), "new\n");
}

// A real full disk: a write that gets part of the content in, then no more.
TEST(WholeFileOnAFullDisk, SaveFailsAndLeavesTheOldFile)
{
    testsupport::SmallFileSystem disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    const QString path = disk.path("Settings.ini");
    const std::string old = "[Settings]\nTarget=old\n";
    writeBytes(path, old);
    ASSERT_TRUE(disk.fill(8192));

    kestrane::IniFile ini(local(path));
    for (int i = 0; i < 1000; ++i)
        ini.writeString("Settings", "CCode " + std::to_string(i), "source" + std::to_string(i));
    EXPECT_EQ(errorOf([&] { ini.updateFile(); }), "Unable to write to " + local(path) + ": No space left on device");
    EXPECT_EQ(readBytes(path), old);
    EXPECT_EQ(entriesOf(disk.path()), (QStringList{".filler", "Settings.ini"}));
}

// The child's exit status: body() run as the user (and the group of the same number), or 99 when
// it could not take that identity.
int runAsUser(uid_t user, const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(::setgroups(0, nullptr) == 0 && ::setgid(user) == 0 && ::setuid(user) == 0 ? body() : 99);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Makes a directory take no new entry, for root too; its files can still be written.
bool makeImmutable(const QString& directory)
{
    const int fd = ::open(local(directory).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int flags = 0;
    const bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0
                      && (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    if (fd >= 0)
        ::close(fd);
    return done;
}

// ext3 cannot reserve room for a file, where the C library's stand-in writes zeros (and needs to
// read): an in-place save there succeeds where the room is, and fails on a full disk with the old
// file byte for byte. In a directory that takes no new file, also for root.
TEST(WholeFileOnExt3, InPlaceSavesSucceedWithRoomAndKeepTheOldFileWithout)
{
    testsupport::LoopFileSystem disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    ASSERT_TRUE(QDir(disk.path()).mkpath(QStringLiteral("project")));
    const struct {
        const char* name;
        std::size_t oldSize;
        std::size_t newSize;
    } cases[] = {
        {"grows.Prj", 5000, 9000},
        {"shrinks.Prj", 6000, 100},
        {"History.Lst", 105, 20000},
    };
    const auto contentOf = [](std::size_t size, char first) {
        std::string text;
        for (std::size_t i = 0; i < size; ++i)
            text += static_cast<char>(first + i % 26);
        return text;
    };
    for (const auto& c : cases)
        writeBytes(disk.path(QStringLiteral("project/") + c.name), contentOf(c.oldSize, 'a'));
    ASSERT_TRUE(makeImmutable(disk.path(QStringLiteral("project"))));

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = disk.path(QStringLiteral("project/") + c.name);
        const ino_t inode = statOf(path).st_ino;
        replaceWholeFile(local(path), contentOf(c.newSize, 'A'));
        EXPECT_EQ(readBytes(path), contentOf(c.newSize, 'A'));
        EXPECT_EQ(statOf(path).st_ino, inode);
    }
    ASSERT_TRUE(disk.fill());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = disk.path(QStringLiteral("project/") + c.name);
        const std::string before = readBytes(path);
        EXPECT_EQ(errorOf([&] { replaceWholeFile(local(path), std::string(before.size() + 40000, 'x')); }),
                  "Unable to write to " + local(path) + ": No space left on device");
        EXPECT_EQ(readBytes(path), before);
    }
}

// A user saving another's file in a folder everyone may write: a new file could not be given the
// old owner and group, so the old file takes the content and keeps both; where the user may not
// write that file, the save is refused and the file stays.
TEST(WholeFileOnExt3, AnotherUsersFileKeepsItsOwnerAndGroup)
{
    testsupport::LoopFileSystem disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    const QString folder = disk.path(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(local(folder).c_str(), 0777), 0);
    const struct {
        const char* name;
        uid_t owner;
        gid_t group;
        mode_t mode;
        const char* error; // nullptr: saved
    } cases[] = {
        {"theirs.Prj", 1234, 2345, 0666, nullptr},
        {"read-only-for-others.Prj", 1234, 2345, 0644, "Permission denied"},
        {"mine.Prj", 3456, 3456, 0640, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QDir(folder).filePath(QString::fromLatin1(c.name));
        writeBytes(path, "[Settings]\nTarget=old\n");
        ASSERT_EQ(::chown(local(path).c_str(), c.owner, c.group), 0);
        ASSERT_EQ(::chmod(local(path).c_str(), c.mode), 0);
        const std::string expectedError = c.error ? "Unable to write to " + local(path) + ": " + c.error : "";
        EXPECT_EQ(runAsUser(3456,
                            [&] {
                                const std::string error =
                                    errorOf([&] { replaceWholeFile(local(path), "[Settings]\nTarget=new\n"); });
                                return error == (c.error ? expectedError : "<no error>") ? 0 : 1;
                            }),
                  0);
        const struct stat info = statOf(path);
        EXPECT_EQ(readBytes(path), c.error ? "[Settings]\nTarget=old\n" : "[Settings]\nTarget=new\n");
        EXPECT_EQ(info.st_uid, c.owner);
        EXPECT_EQ(info.st_gid, c.group);
        EXPECT_EQ(info.st_mode & 07777, c.mode);
    }
    EXPECT_EQ(entriesOf(folder), (QStringList{"mine.Prj", "read-only-for-others.Prj", "theirs.Prj"}));
}

} // namespace
