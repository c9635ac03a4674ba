/*
 * Routes POSIX file calls through a replaceable object. Callers fetch the object in use and call
 * its virtual methods, which by default go straight to the system. A scope object swaps in another
 * implementation, such as one that makes a chosen call fail and passes the rest to the layer below
 * it.
 */
#include "ini/systemcalls.h"

#ifndef _WIN32

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace kestrane {

namespace {

SystemCalls realCalls;
// One pointer for the whole process, without locking, so a swap affects every thread. It does not
// own its target.
SystemCalls* inUse = &realCalls;

} // namespace

int SystemCalls::open(const char* path, int flags, mode_t mode)
{
    // The leading :: reaches the system's function; without it the name would find this method and
    // recurse.
    return ::open(path, flags, mode);
}
int SystemCalls::close(int fd)
{
    return ::close(fd);
}
ssize_t SystemCalls::read(int fd, void* buffer, std::size_t size)
{
    return ::read(fd, buffer, size);
}
ssize_t SystemCalls::write(int fd, const void* data, std::size_t size)
{
    return ::write(fd, data, size);
}
ssize_t SystemCalls::pwrite(int fd, const void* data, std::size_t size, off_t offset)
{
    return ::pwrite(fd, data, size, offset);
}
int SystemCalls::fsync(int fd)
{
    return ::fsync(fd);
}
int SystemCalls::fstat(int fd, struct stat* info)
{
    return ::fstat(fd, info);
}
int SystemCalls::lstat(const char* path, struct stat* info)
{
    return ::lstat(path, info);
}
ssize_t SystemCalls::readlink(const char* path, char* buffer, std::size_t size)
{
    return ::readlink(path, buffer, size);
}
int SystemCalls::fchmod(int fd, mode_t mode)
{
    return ::fchmod(fd, mode);
}
int SystemCalls::fchown(int fd, uid_t owner, gid_t group)
{
    return ::fchown(fd, owner, group);
}
int SystemCalls::ftruncate(int fd, off_t length)
{
    return ::ftruncate(fd, length);
}
int SystemCalls::rename(const char* from, const char* to)
{
    return ::rename(from, to);
}
int SystemCalls::unlink(const char* path)
{
    return ::unlink(path);
}

SystemCalls& SystemCalls::current()
{
    return *inUse;
}

// Saves the old pointer before replacing it. Nested scopes must end in reverse order, and the
// given object must outlive the scope.
ScopedSystemCalls::ScopedSystemCalls(SystemCalls& calls)
    : previous_(inUse)
{
    inUse = &calls;
}
ScopedSystemCalls::~ScopedSystemCalls()
{
    inUse = previous_;
}

bool FailingSystemCalls::fails(SystemCall call)
{
    // Other kinds are not counted, because the comparison stops before the increment. With nth 2,
    // the first call passes, the second fails and the third passes again, so a retry succeeds. The
    // count is 1 at the first check, so nth 0 never matches.
    if (call != call_ || ++count_ != nth_)
        return false;
    errno = error_;
    return true;
}

int FailingSystemCalls::open(const char* path, int flags, mode_t mode)
{
    // A failed call never reaches the layer below: no file is created, and a lower layer does not
    // count it.
    return fails(SystemCall::Open) ? -1 : below_.open(path, flags, mode);
}
int FailingSystemCalls::close(int fd)
{
    // A close that reports failure has still released the descriptor.
    if (fails(SystemCall::Close)) {
        below_.close(fd);
        // Set again because the real close may have changed errno.
        errno = error_;
        return -1;
    }
    return below_.close(fd);
}
ssize_t FailingSystemCalls::read(int fd, void* buffer, std::size_t size)
{
    return fails(SystemCall::Read) ? -1 : below_.read(fd, buffer, size);
}
ssize_t FailingSystemCalls::write(int fd, const void* data, std::size_t size)
{
    // A failure here writes no bytes at all; partial writes are not simulated.
    return fails(SystemCall::Write) ? -1 : below_.write(fd, data, size);
}
ssize_t FailingSystemCalls::pwrite(int fd, const void* data, std::size_t size, off_t offset)
{
    return fails(SystemCall::Pwrite) ? -1 : below_.pwrite(fd, data, size, offset);
}
int FailingSystemCalls::fsync(int fd)
{
    return fails(SystemCall::Fsync) ? -1 : below_.fsync(fd);
}
int FailingSystemCalls::fstat(int fd, struct stat* info)
{
    return fails(SystemCall::Fstat) ? -1 : below_.fstat(fd, info);
}
int FailingSystemCalls::lstat(const char* path, struct stat* info)
{
    return fails(SystemCall::Lstat) ? -1 : below_.lstat(path, info);
}
ssize_t FailingSystemCalls::readlink(const char* path, char* buffer, std::size_t size)
{
    return fails(SystemCall::Readlink) ? -1 : below_.readlink(path, buffer, size);
}
int FailingSystemCalls::fchmod(int fd, mode_t mode)
{
    return fails(SystemCall::Fchmod) ? -1 : below_.fchmod(fd, mode);
}
int FailingSystemCalls::fchown(int fd, uid_t owner, gid_t group)
{
    return fails(SystemCall::Fchown) ? -1 : below_.fchown(fd, owner, group);
}
int FailingSystemCalls::ftruncate(int fd, off_t length)
{
    return fails(SystemCall::Ftruncate) ? -1 : below_.ftruncate(fd, length);
}
int FailingSystemCalls::rename(const char* from, const char* to)
{
    // On a failure both names stay as they were, so the caller still has its source file to clean
    // up.
    return fails(SystemCall::Rename) ? -1 : below_.rename(from, to);
}
int FailingSystemCalls::unlink(const char* path)
{
    return fails(SystemCall::Unlink) ? -1 : below_.unlink(path);
}

} // namespace kestrane

#endif
