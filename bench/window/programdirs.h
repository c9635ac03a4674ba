#pragma once

// Program directories holding many processor descriptions, made once per run: one real
// description and hard links to a small one under other names, so that 15,700 files cost the
// directory entries only.
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace bench {

// The directory with `count` descriptions: realName (a shipped description, sorted first) and
// count - 1 small ones. Ends in the separator.
inline QString programDir(int count, const QString& realName = QStringLiteral("ATtiny85.Dat"))
{
    static std::map<std::pair<int, QString>, std::unique_ptr<QTemporaryDir>> made;
    auto& dir = made[{count, realName}];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        const QString real = dir->filePath(realName);
        if (!QFile::copy(QStringLiteral(KESTRANE_SOURCE_DIR "/descriptions/ATtiny85.Dat"), real))
            throw std::runtime_error("cannot copy the ATtiny85 description");
        const QByteArray small = dir->filePath(QStringLiteral("small")).toLocal8Bit();
        QFile file(QString::fromLocal8Bit(small));
        if (!file.open(QIODevice::WriteOnly)
            || file.write("[Version]\nx=1\n[Micro]\nName=atbench\n[FuseCount]\nCount=0\n") < 0)
            throw std::runtime_error("cannot write a description");
        file.close();
        for (int i = 1; i < count; ++i) {
            const QByteArray name =
                dir->filePath(QStringLiteral("Chip%1.Dat").arg(i, 5, 10, QLatin1Char('0'))).toLocal8Bit();
            if (::link(small.constData(), name.constData()) != 0)
                throw std::runtime_error("cannot link " + name.toStdString());
        }
        QFile::remove(QString::fromLocal8Bit(small));
    }
    return dir->path() + QDir::separator();
}

} // namespace bench
