#include "project/relativepaths.h"

#include <QDir>

namespace kestrane {

namespace {

// Paths are bytes, in whatever code page their project names them: each byte goes through Qt's
// path functions as one character, so that none is lost. They only look at '/', '\\', '.' and ':'.
QString asText(const std::string& path)
{
    return QString::fromLatin1(path.data(), static_cast<qsizetype>(path.size()));
}

std::string asBytes(const QString& path)
{
    return path.toLatin1().toStdString();
}

} // namespace

std::optional<std::string> pathInside(const std::string& path, const std::string& directory)
{
    if (path.empty() || directory.empty())
        return std::nullopt;
    const QString cleanPath = QDir::cleanPath(QDir::fromNativeSeparators(asText(path)));
    const QString cleanDirectory = QDir::cleanPath(QDir::fromNativeSeparators(asText(directory)));
    // Everything lies inside a file system's root, which is never a project's folder.
    if (QDir::isRelativePath(cleanPath) || QDir::isRelativePath(cleanDirectory) || QDir(cleanDirectory).isRoot())
        return std::nullopt;
    if (cleanPath == cleanDirectory)
        return std::string(".");
    const QString prefix =
        cleanDirectory.endsWith(QLatin1Char('/')) ? cleanDirectory : cleanDirectory + QLatin1Char('/');
    if (!cleanPath.startsWith(prefix))
        return std::nullopt;
    return asBytes(QDir::toNativeSeparators(cleanPath.mid(prefix.size())));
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
    const QString relative = asText(path);
    const QDir base(asText(directory));
    if (path.empty() || QDir::isAbsolutePath(relative) || directory.empty() || base.isRelative() || base.isRoot())
        return path;
    return asBytes(QDir::toNativeSeparators(QDir::cleanPath(base.filePath(relative))));
}

} // namespace kestrane
