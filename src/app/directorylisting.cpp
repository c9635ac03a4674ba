#include "app/directorylisting.h"

#include <QCollator>
#include <QDirIterator>

#include <algorithm>

QStringList listSubdirectories(const QString& path)
{
    QStringList names;
    // Without QDir::Hidden and QDir::System: no dot directories and no dangling links, as a
    // directory-only QFileSystemModel leaves them out.
    QDirIterator entries(path, QDir::Dirs | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        entries.next();
        names.append(entries.fileName());
    }
    // The order QFileSystemModel sorts its names in; in the C locale QCollator compares plainly,
    // ignoring case. Names it holds equal keep a fixed order.
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), [&collator](const QString& left, const QString& right) {
        const int order = collator.compare(left, right);
        return order != 0 ? order < 0 : left < right;
    });
    return names;
}
