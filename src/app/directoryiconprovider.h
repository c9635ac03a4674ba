#pragma once

#include <QAbstractFileIconProvider>

// Icons and type names for a tree that lists directories only: every entry is a folder. The
// standard provider asks the MIME database about each entry the file system model reads (every
// file too) and reads files to sniff them, all on the GUI thread.
class DirectoryIconProvider : public QAbstractFileIconProvider {
public:
    DirectoryIconProvider();

    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

private:
    // The model asks once for every entry it reads: the icon is made once.
    const QIcon folder_;
};
