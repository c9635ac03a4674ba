#pragma once

#ifndef _WIN32

#include <cstddef>
#include <sys/stat.h>
#include <sys/types.h>

namespace kestrane {

// The system calls that whole-file reads and writes make, behind one interface so that a test
// can make any of them fail. Each behaves as its POSIX namesake: -1 and errno on failure.
class SystemCalls {
public:
    virtual ~SystemCalls() = default;

    virtual int open(const char* path, int flags, mode_t mode);
    virtual int close(int fd);
    virtual ssize_t read(int fd, void* buffer, std::size_t size);
    virtual ssize_t write(int fd, const void* data, std::size_t size);
    virtual ssize_t pwrite(int fd, const void* data, std::size_t size, off_t offset);
    virtual int fsync(int fd);
    virtual int fstat(int fd, struct stat* info);
    virtual int lstat(const char* path, struct stat* info);
    virtual ssize_t readlink(const char* path, char* buffer, std::size_t size);
    virtual int fchmod(int fd, mode_t mode);
    virtual int fchown(int fd, uid_t owner, gid_t group);
    virtual int ftruncate(int fd, off_t length);
    virtual int rename(const char* from, const char* to);
    virtual int unlink(const char* path);

    // The calls in use: the real ones unless a ScopedSystemCalls has put others in place.
    static SystemCalls& current();
};

// Puts other calls in place for its lifetime, then the previous ones back.
class ScopedSystemCalls {
public:
    explicit ScopedSystemCalls(SystemCalls& calls);
    ~ScopedSystemCalls();
    ScopedSystemCalls(const ScopedSystemCalls&) = delete;
    ScopedSystemCalls& operator=(const ScopedSystemCalls&) = delete;

private:
    SystemCalls* previous_;
};

enum class SystemCall {
    Open,
    Close,
    Read,
    Write,
    Pwrite,
    Fsync,
    Fstat,
    Lstat,
    Readlink,
    Fchmod,
    Fchown,
    Ftruncate,
    Rename,
    Unlink
};

// The calls in use when it was made (or those given), except that the nth call (counting from 1)
// of one kind fails with the given errno; 0 fails none. Stacked, several kinds fail.
class FailingSystemCalls : public SystemCalls {
public:
    FailingSystemCalls(SystemCall call, int nth, int error, SystemCalls& below = SystemCalls::current())
        : call_(call)
        , nth_(nth)
        , error_(error)
        , below_(below)
    {
    }

    // How many calls of the failing kind were made, the failed one included.
    int calls() const { return count_; }

    int open(const char* path, int flags, mode_t mode) override;
    int close(int fd) override;
    ssize_t read(int fd, void* buffer, std::size_t size) override;
    ssize_t write(int fd, const void* data, std::size_t size) override;
    ssize_t pwrite(int fd, const void* data, std::size_t size, off_t offset) override;
    int fsync(int fd) override;
    int fstat(int fd, struct stat* info) override;
    int lstat(const char* path, struct stat* info) override;
    ssize_t readlink(const char* path, char* buffer, std::size_t size) override;
    int fchmod(int fd, mode_t mode) override;
    int fchown(int fd, uid_t owner, gid_t group) override;
    int ftruncate(int fd, off_t length) override;
    int rename(const char* from, const char* to) override;
    int unlink(const char* path) override;

private:
    bool fails(SystemCall call);

    SystemCall call_;
    int nth_;
    int error_;
    SystemCalls& below_;
    int count_ = 0;
};

} // namespace kestrane

#endif
