#pragma once

// Small file systems mounted for one test, so that writes meet a real full disk: a tmpfs, and an
// ext3 image. Mounting needs root; a test asks mounted() and skips with whyNot() otherwise.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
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

// Takes all free space of the file system that holds dir with a file ".filler" there, then gives
// back about `leave` bytes.
inline bool fillFileSystem(const QString& dir, off_t leave)
{
    const QString filler = QDir(dir).filePath(QStringLiteral(".filler"));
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
    bool fill(off_t leave = 0) const { return fillFileSystem(path(), leave); }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    std::string whyNot_;
};

// A small ext3 file system in an image file, loop-mounted for one test: ext3 cannot reserve room
// for a file (no fallocate), and the C library's stand-in for it writes instead, as on other
// older file systems. Needs root, mkfs.ext3 (e2fsprogs) and a loop device; a test asks mounted()
// and skips with whyNot() otherwise. No blocks are kept back for root, so a full disk is full
// for every user.
class LoopFileSystem {
public:
    explicit LoopFileSystem(int mebibytes = 4)
    {
        if (geteuid() != 0) {
            whyNot_ = "mounting a file system image needs root";
            return;
        }
        const QStringList systemTools{QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")};
        const QString mkfs = QStandardPaths::findExecutable(QStringLiteral("mkfs.ext3"), systemTools);
        if (mkfs.isEmpty()) {
            whyNot_ = "mkfs.ext3 is not installed (scripts/setup.sh installs e2fsprogs)";
            return;
        }
        const QString image = imageDir_.filePath(QStringLiteral("ext3.img"));
        QFile file(image);
        QString complaint;
        if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64{mebibytes} << 20))
            complaint = QStringLiteral("cannot make the image ") + image;
        file.close();
        if (complaint.isEmpty())
            complaint = run(
                mkfs, {QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("-m"), QStringLiteral("0"), image});
        if (complaint.isEmpty())
            complaint =
                run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("loop"), image, mountPoint_.path()});
        if (!complaint.isEmpty()) {
            whyNot_ = "cannot mount an ext3 image: " + complaint.toStdString();
            return;
        }
        mounted_ = true;
    }

    // Unmounted lazily whatever the test did: the loop device goes once nothing holds the mount.
    ~LoopFileSystem()
    {
        if (mounted_)
            ::umount2(mountPoint_.path().toLocal8Bit().constData(), MNT_DETACH);
    }

    LoopFileSystem(const LoopFileSystem&) = delete;
    LoopFileSystem& operator=(const LoopFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& whyNot() const { return whyNot_; }
    QString path(const QString& name = {}) const
    {
        return name.isEmpty() ? mountPoint_.path() : mountPoint_.filePath(name);
    }
    bool fill(off_t leave = 0) const { return fillFileSystem(path(), leave); }

private:
    // Runs a tool; its complaint, or empty when it did what was asked.
    static QString run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        if (!process.waitForFinished(120000))
            return program + QStringLiteral(" did not run: ") + process.errorString();
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return program + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAll()).trimmed();
        return {};
    }

    QTemporaryDir imageDir_;
    QTemporaryDir mountPoint_; // every user reaches the file system's root (mode 0755) through it
    bool mounted_ = false;
    std::string whyNot_;
};

} // namespace testsupport
