#include "project/appfiles.h"

#include "ini/storedtext.h"
#include "ini/wholefile.h"
#include "project/boards.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace kestrane {

namespace {

bool isSeparator(char c)
{
#ifdef _WIN32
    return c == '\\' || c == '/';
#else
    return c == '/';
#endif
}

// A directory we can create files in; asked by trying, as permissions alone do not tell.
bool canCreateFilesIn(const QString& directory)
{
    QTemporaryFile probe(directory + QStringLiteral("/.kestrane-probe-XXXXXX"));
    return probe.open();
}

} // namespace

std::string directoryPart(const std::string& path)
{
    for (std::size_t i = path.size(); i > 0; --i)
        if (isSeparator(path[i - 1]))
            return path.substr(0, i);
    return {};
}

std::string withTrailingSeparator(const std::string& directory)
{
    // Byte by byte: a directory named in another code page keeps its bytes.
    std::string native = nativePath(directory);
    const char separator = QDir::separator().toLatin1();
    if (!native.ends_with(separator))
        native += separator;
    return native;
}

std::string utf8Directory(const std::string& directory)
{
    std::string path = directory;
    while (!isUtf8(path)) {
        path.pop_back();
        path = directoryPart(path);
    }
    return path;
}

std::string namePart(const std::string& path)
{
    return path.substr(directoryPart(path).size());
}

std::string userConfigDirectory()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return withTrailingSeparator((config + QStringLiteral("/kestrane")).toStdString());
}

bool isInstalledProgramDirectory(const std::string& appDir)
{
    const QString dir = QDir::cleanPath(QString::fromStdString(appDir));
    if (dir.endsWith(QStringLiteral("/") + QStringLiteral(KESTRANE_INSTALL_DIR)))
        return true;
    // Where packages and system-wide installations put programs, whoever may write there.
    for (const char* prefix : {"/usr",
                               "/opt",
                               "/bin",
                               "/sbin",
                               "/lib",
                               "/lib32",
                               "/lib64",
                               "/libx32",
                               "/snap",
                               "/app",
                               "/nix/store",
                               "/gnu/store"}) {
        const QString systemPrefix = QString::fromLatin1(prefix);
        if (dir == systemPrefix || dir.startsWith(systemPrefix + QLatin1Char('/')))
            return true;
    }
    return false;
}

AppFiles AppFiles::forProgram(const std::string& programFilePath)
{
    AppFiles files;
    files.appDir = directoryPart(programFilePath);
    files.configDir = userConfigDirectory();
    const QString appDir = QString::fromStdString(files.appDir);
    if (files.appDir.empty() || (!isInstalledProgramDirectory(files.appDir) && canCreateFilesIn(appDir))) {
        files.stateDir = files.appDir;
        return files;
    }
    QDir().mkpath(QString::fromStdString(files.configDir));
    files.stateDir = files.configDir;
    return files;
}

std::string AppFiles::shippedBoardsFile() const
{
    return appDir + std::string(BoardsFileName);
}

std::string AppFiles::userBoardsFile() const
{
    return configDir + std::string(BoardsFileName);
}

} // namespace kestrane
