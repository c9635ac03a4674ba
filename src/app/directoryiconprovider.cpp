#include "app/directoryiconprovider.h"

#include "app/sharedicons.h"

DirectoryIconProvider::DirectoryIconProvider()
    : folder_(sharedIcon(Picture::Folder))
{
}

QIcon DirectoryIconProvider::icon(IconType) const
{
    return folder_;
}

QIcon DirectoryIconProvider::icon(const QFileInfo&) const
{
    return folder_;
}

QString DirectoryIconProvider::type(const QFileInfo&) const
{
    return QStringLiteral("Folder");
}
