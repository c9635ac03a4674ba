#pragma once

// A small tmpfs mounted for one test, so that writes meet a real full disk. Mounting needs root;
// a test asks mounted() and skips with whyNot() otherwise.
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

class SmallFileSystem {
public:
    explicit SmallFileSystem(const char* size = "64k")
    {
        if (geteuid() != 0) {
            whyNot_ = "mounting a small file system needs root";
            return;
        }
        const std::string options = std::string("size=") + size + ",mode=0755";
        if (::mount("tmpfs", dir_.path().toLocal8Bit().constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str())
            != 0) {
            whyNot_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }

    // Unmounted whatever the test did; lazily, so that a file a failed test left open cannot
    // keep the mount.
    ~SmallFileSystem()
    {
        if (mounted_)
            ::umount2(dir_.path().toLocal8Bit().constData(), MNT_DETACH);
    }

    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& whyNot() const { return whyNot_; }
    QString path(const QString& name = {}) const { return name.isEmpty() ? dir_.path() : dir_.filePath(name); }

    // Takes all free space with a file ".filler", then gives back about `leave` bytes. May be
    // called again.
    bool fill(off_t leave = 0) const
    {
        const QString filler = path(QStringLiteral(".filler"));
        const int fd = ::open(filler.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd < 0)
            return false;
        static const char block[4096] = {};
        while (::write(fd, block, sizeof block) > 0) {
        }
        const bool full = errno == ENOSPC;
        struct stat info {};
        const bool gaveBack =
            ::fstat(fd, &info) == 0 && ::ftruncate(fd, info.st_size > leave ? info.st_size - leave : 0) == 0;
        ::close(fd);
        return full && gaveBack;
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    std::string whyNot_;
};

} // namespace testsupport
