#include "ini/wholefile.h"

#ifdef _WIN32
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#else
#include "ini/systemcalls.h"

#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>

namespace kestrane {

namespace {

[[noreturn]] void failReading(const std::string& path, const std::string& reason)
{
    throw FileError("Cannot read " + nativePath(path) + ": " + reason, path, reason);
}

[[noreturn]] void failWriting(const std::string& path, const std::string& reason)
{
    throw FileError("Unable to write to " + nativePath(path) + ": " + reason, path, reason);
}

std::string sizeText(std::size_t bytes)
{
    constexpr std::size_t MiB = std::size_t{1} << 20;
    return bytes % MiB == 0 ? std::to_string(bytes / MiB) + " MiB" : std::to_string(bytes) + " bytes";
}

std::string tooLarge(std::size_t limit)
{
    return "the file is larger than " + sizeText(limit);
}

const char* const ReadOnly = "the file is read-only";

#ifndef _WIN32

constexpr int MaxLinkHops = 40;
constexpr std::size_t MaxLinkLength = 4096;

std::string systemReason(int error)
{
    return std::generic_category().message(error);
}

std::string notRegular(mode_t mode)
{
    if (S_ISDIR(mode))
        return "it is a directory";
    if (S_ISFIFO(mode))
        return "it is a named pipe, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "it is a device, not a regular file";
    if (S_ISSOCK(mode))
        return "it is a socket, not a regular file";
    return "it is not a regular file";
}

// Up to and including the last '/'; empty for a name in the working directory.
std::string directoryOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A descriptor that is closed on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : fd_(fd)
    {
    }
    ~Descriptor()
    {
        if (fd_ >= 0)
            SystemCalls::current().close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    // Closes now and tells whether the system took everything: some file systems report a failed
    // write only here.
    bool close()
    {
        const int fd = fd_;
        fd_ = -1;
        return SystemCalls::current().close(fd) == 0;
    }

private:
    int fd_;
};

struct Resolved {
    std::string path;    // with every symbolic link at its end followed
    int error = 0;       // errno of the look that ended the walk; ENOENT when nothing is there
    struct stat info {}; // what is at path, when error is 0
};

Resolved followLinks(const std::string& path)
{
    SystemCalls& system = SystemCalls::current();
    Resolved file{path};
    for (int hop = 0;; ++hop) {
        if (system.lstat(file.path.c_str(), &file.info) != 0) {
            file.error = errno;
            return file;
        }
        if (!S_ISLNK(file.info.st_mode))
            return file;
        if (hop == MaxLinkHops) {
            file.error = ELOOP;
            return file;
        }
        std::string target(MaxLinkLength, '\0');
        const ssize_t length = system.readlink(file.path.c_str(), target.data(), target.size());
        if (length < 0 || static_cast<std::size_t>(length) >= target.size()) {
            file.error = length < 0 ? errno : ENAMETOOLONG;
            return file;
        }
        target.resize(static_cast<std::size_t>(length));
        file.path = target.starts_with('/') ? target : directoryOf(file.path) + target;
    }
}

void checkReadable(const std::string& path, const struct stat& info, std::size_t limit)
{
    if (!S_ISREG(info.st_mode))
        failReading(path, notRegular(info.st_mode));
    if (static_cast<std::uint64_t>(info.st_size) > limit)
        failReading(path, tooLarge(limit));
}

// Every byte written, or the errno of the failure.
int writeAll(int fd, std::string_view data)
{
    SystemCalls& system = SystemCalls::current();
    while (!data.empty()) {
        const ssize_t written = system.write(fd, data.data(), std::min<std::size_t>(data.size(), 1u << 30));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0) // a regular file that takes nothing more
            return ENOSPC;
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// A new, hidden file beside target, made with the given permissions (less the umask).
Descriptor createBeside(const std::string& target, mode_t mode, std::string& created)
{
    const std::string name = target.substr(directoryOf(target).size());
    // Cut so that the temporary name stays within the file system's limit on names.
    const std::string prefix = directoryOf(target) + "." + name.substr(0, 100) + ".";
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = prefix;
        for (int i = 0; i < 8; ++i)
            candidate += Letters[QRandomGenerator::global()->bounded(static_cast<int>(sizeof Letters - 1))];
        candidate += ".new";
        const int fd =
            SystemCalls::current().open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) {
            created = fd >= 0 ? candidate : std::string();
            return Descriptor(fd);
        }
    }
    errno = EEXIST;
    return Descriptor(-1);
}

// Whether the new file beside the old one belongs to the old one's owner and group, or can be
// given them (root may; others at most a group of their own).
bool takesOwnerOf(int fd, const struct stat& old)
{
    SystemCalls& system = SystemCalls::current();
    struct stat info {};
    if (system.fstat(fd, &info) == 0 && info.st_uid == old.st_uid && info.st_gid == old.st_gid)
        return true;
    return system.fchown(fd, old.st_uid, old.st_gid) == 0;
}

// Every byte written from offset on, or the errno of the failure.
int writeAllAt(int fd, std::string_view data, off_t offset)
{
    SystemCalls& system = SystemCalls::current();
    while (!data.empty()) {
        const ssize_t written = system.pwrite(fd, data.data(), std::min<std::size_t>(data.size(), 1u << 30), offset);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return ENOSPC;
        data.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
    return 0;
}

// The file's bytes from where the descriptor stands, up to size; the errno of a failure.
int readAll(int fd, std::string& bytes, std::size_t size)
{
    SystemCalls& system = SystemCalls::current();
    bytes.resize(size);
    std::size_t used = 0;
    while (used < size) {
        const ssize_t got = system.read(fd, bytes.data() + used, size - used);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (got == 0)
            break;
        used += static_cast<std::size_t>(got);
    }
    bytes.resize(used);
    return 0;
}

// For a file that cannot be replaced by a new one (its directory takes no new file, or a new file
// could not take its owner and group): the content goes over the old one. The part beyond the
// old end goes in first, so that a full disk fails before any old byte has changed (reserving
// the room instead would make the C library write zeros on file systems that cannot reserve it,
// ext3 among them). A failure after that puts the old bytes back.
void writeInPlace(const std::string& path, const std::string& target, std::string_view content)
{
    SystemCalls& system = SystemCalls::current();
    Descriptor file(system.open(target.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0));
    struct stat info {};
    if (!file.isOpen() || system.fstat(file.get(), &info) != 0)
        failWriting(path, systemReason(errno));
    if (!S_ISREG(info.st_mode))
        failWriting(path, notRegular(info.st_mode));
    if (static_cast<std::uint64_t>(info.st_size) > MaxReadableFileSize)
        failWriting(path, tooLarge(MaxReadableFileSize));
    std::string old;
    if (const int error = readAll(file.get(), old, static_cast<std::size_t>(info.st_size)))
        failWriting(path, systemReason(error));

    const auto oldSize = static_cast<off_t>(old.size());
    const auto newSize = static_cast<off_t>(content.size());
    if (newSize > oldSize) {
        if (const int error = writeAllAt(file.get(), content.substr(old.size()), oldSize)) {
            system.ftruncate(file.get(), oldSize);
            failWriting(path, systemReason(error));
        }
    }
    int error = writeAllAt(file.get(), content.substr(0, std::min(old.size(), content.size())), 0);
    if (error == 0 && newSize < oldSize && system.ftruncate(file.get(), newSize) != 0)
        error = errno;
    if (error == 0 && system.fsync(file.get()) != 0)
        error = errno;
    if (error != 0) {
        if (writeAllAt(file.get(), old, 0) == 0)
            system.ftruncate(file.get(), oldSize);
        system.fsync(file.get());
        failWriting(path, systemReason(error));
    }
    if (!file.close())
        failWriting(path, systemReason(errno));
}

// Makes the rename itself durable. A directory we may not open for reading cannot be synced by
// us, and some file systems cannot sync one at all; the rename stands either way.
void syncDirectory(const std::string& path, const std::string& directory)
{
    SystemCalls& system = SystemCalls::current();
    Descriptor dir(system.open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (dir.isOpen() && system.fsync(dir.get()) != 0 && errno != EINVAL && errno != EROFS)
        failWriting(path, systemReason(errno));
}

#endif

} // namespace

std::string nativePath(const std::string& path)
{
#ifdef _WIN32
    std::string native = path;
    std::replace(native.begin(), native.end(), '/', '\\');
    return native;
#else
    return path;
#endif
}

#ifndef _WIN32

bool isRegularFile(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isDirectory(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<std::string> readWholeFile(const std::string& path, std::size_t limit)
{
    if (path.empty())
        return std::nullopt;
    const Resolved file = followLinks(path);
    if (file.error == ENOENT || file.error == ENOTDIR)
        return std::nullopt;
    if (file.error != 0)
        failReading(path, systemReason(file.error));
    // Looked at before opening: opening a pipe or a device may block or do something.
    checkReadable(path, file.info, limit);

    SystemCalls& system = SystemCalls::current();
    Descriptor fd(system.open(file.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0));
    struct stat info {};
    if (!fd.isOpen() || system.fstat(fd.get(), &info) != 0)
        failReading(path, systemReason(errno));
    checkReadable(path, info, limit); // it may have been swapped meanwhile

    // Read into a buffer of the size reported (plus the line end a parser may add), then on in
    // small pieces: the file may have grown meanwhile, or report no size at all.
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size) + 1);
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t used = 0;
    char piece[1 << 16];
    for (;;) {
        const bool inBuffer = used < bytes.size();
        char* into = inBuffer ? bytes.data() + used : piece;
        const ssize_t got = system.read(fd.get(), into, inBuffer ? bytes.size() - used : sizeof piece);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            failReading(path, systemReason(errno));
        }
        if (got == 0)
            break;
        if (!inBuffer) {
            if (used + static_cast<std::size_t>(got) > limit)
                failReading(path, tooLarge(limit));
            bytes.append(piece, static_cast<std::size_t>(got));
        }
        used += static_cast<std::size_t>(got);
    }
    bytes.resize(used);
    return bytes;
}

void replaceWholeFile(const std::string& path, std::string_view content)
{
    if (path.empty())
        failWriting(path, "no file name was given");
    const Resolved file = followLinks(path);
    if (file.error != 0 && file.error != ENOENT)
        failWriting(path, systemReason(file.error));
    const bool exists = file.error == 0;
    if (exists && !S_ISREG(file.info.st_mode))
        failWriting(path, notRegular(file.info.st_mode));
    // A file without its owner's write permission is read-only, also for a user whom the system
    // would let write anyway.
    if (exists && !(file.info.st_mode & S_IWUSR))
        failWriting(path, ReadOnly);

    SystemCalls& system = SystemCalls::current();
    std::string temporary;
    // A replacement starts private and takes the old file's mode once written; a new file gets
    // what any new file gets.
    Descriptor fd = createBeside(file.path, exists ? S_IRUSR | S_IWUSR : 0666, temporary);
    if (!fd.isOpen()) {
        const int error = errno;
        if (exists && (error == EACCES || error == EPERM)) {
            writeInPlace(path, file.path, content);
            return;
        }
        failWriting(path, systemReason(error));
    }

    // A replacement that could not keep the old owner and group would hand the file to whoever
    // saved it last: then the old file takes the content, as editors do.
    if (exists && !takesOwnerOf(fd.get(), file.info)) {
        fd.close();
        system.unlink(temporary.c_str());
        writeInPlace(path, file.path, content);
        return;
    }
    int error = writeAll(fd.get(), content);
    // The old mode goes on after the owner, whose change may have cut it.
    if (error == 0 && exists && system.fchmod(fd.get(), file.info.st_mode & 07777) != 0)
        error = errno;
    if (error == 0 && system.fsync(fd.get()) != 0)
        error = errno;
    if (error == 0 && !fd.close())
        error = errno;
    if (error == 0 && system.rename(temporary.c_str(), file.path.c_str()) != 0)
        error = errno;
    if (error != 0) {
        system.unlink(temporary.c_str());
        failWriting(path, systemReason(error));
    }
    syncDirectory(path, directoryOf(file.path));
}

#else

bool isRegularFile(const std::string& path)
{
    return !path.empty() && QFileInfo(QString::fromStdString(path)).isFile();
}

bool isDirectory(const std::string& path)
{
    return !path.empty() && QFileInfo(QString::fromStdString(path)).isDir();
}

std::optional<std::string> readWholeFile(const std::string& path, std::size_t limit)
{
    const QString name = QString::fromStdString(path);
    const QFileInfo info(name);
    if (path.empty() || !info.exists())
        return std::nullopt;
    if (!info.isFile())
        failReading(path, "it is not a regular file");
    if (static_cast<std::uint64_t>(info.size()) > limit)
        failReading(path, tooLarge(limit));
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        failReading(path, file.errorString().toStdString());
    const QByteArray bytes = file.read(static_cast<qint64>(limit) + 1);
    if (file.error() != QFileDevice::NoError)
        failReading(path, file.errorString().toStdString());
    if (static_cast<std::size_t>(bytes.size()) > limit)
        failReading(path, tooLarge(limit));
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void replaceWholeFile(const std::string& path, std::string_view content)
{
    const QString name = QString::fromStdString(path);
    const QFileInfo existing(name);
    if (path.empty())
        failWriting(path, "no file name was given");
    if (existing.exists() && !existing.isFile())
        failWriting(path, "it is not a regular file");
    if (existing.exists() && !(existing.permissions() & QFileDevice::WriteOwner))
        failWriting(path, ReadOnly);
    QSaveFile file(name);
    const auto size = static_cast<qint64>(content.size());
    // Qt 6.4's commit() drops the error of the last buffered block: flush() is asked first.
    if (!file.open(QIODevice::WriteOnly) || file.write(content.data(), size) != size || !file.flush()
        || !file.commit()) {
        const std::string reason = file.errorString().toStdString();
        file.cancelWriting();
        failWriting(path, reason);
    }
}

#endif

} // namespace kestrane
