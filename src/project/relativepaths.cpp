#include "project/relativepaths.h"

#include <QDir>

namespace kestrane {

std::optional<std::string> pathInside(const std::string& path, const std::string& directory)
{
    if (path.empty() || directory.empty())
        return std::nullopt;
    const QString cleanPath = QDir::cleanPath(QDir::fromNativeSeparators(QString::fromStdString(path)));
    const QString cleanDirectory = QDir::cleanPath(QDir::fromNativeSeparators(QString::fromStdString(directory)));
    // Everything lies inside a file system's root, which is never a project's folder.
    if (QDir::isRelativePath(cleanPath) || QDir::isRelativePath(cleanDirectory) || QDir(cleanDirectory).isRoot())
        return std::nullopt;
    if (cleanPath == cleanDirectory)
        return std::string(".");
    const QString prefix =
        cleanDirectory.endsWith(QLatin1Char('/')) ? cleanDirectory : cleanDirectory + QLatin1Char('/');
    if (!cleanPath.startsWith(prefix))
        return std::nullopt;
    return QDir::toNativeSeparators(cleanPath.mid(prefix.size())).toStdString();
}

std::vector<std::string> relativeWhereInside(const std::vector<std::string>& paths, const std::string& directory)
{
    std::vector<std::string> result;
    result.reserve(paths.size());
    for (const std::string& path : paths)
        result.push_back(pathInside(path, directory).value_or(path));
    return result;
}

std::string resolvedAgainst(const std::string& path, const std::string& directory)
{
    const QString relative = QString::fromStdString(path);
    const QDir base(QString::fromStdString(directory));
    if (path.empty() || QDir::isAbsolutePath(relative) || directory.empty() || base.isRelative() || base.isRoot())
        return path;
    return QDir::toNativeSeparators(QDir::cleanPath(base.filePath(relative))).toStdString();
}

} // namespace kestrane
