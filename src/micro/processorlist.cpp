#include "micro/processorlist.h"

#include <QDir>
#include <QFileInfo>

namespace kestrane {

std::vector<DescriptionFile> listDescriptionFiles(const std::string& dir)
{
    std::vector<DescriptionFile> result;
    if (dir.empty())
        return result;
    QDir directory(QString::fromStdString(dir));
    directory.setNameFilters({QStringLiteral("*.dat")});
    directory.setFilter(QDir::Files);   // no directories, no hidden or system files
    directory.setSorting(QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : directory.entryInfoList()) {
        const QString name = file.fileName();
        result.push_back({name.left(name.size() - 4).toStdString(), name.toStdString()});
    }
    return result;
}

} // namespace kestrane
