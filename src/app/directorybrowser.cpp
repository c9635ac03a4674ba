#include "app/directorybrowser.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QTreeView>
#include <QVBoxLayout>

#include <stdexcept>

DirectoryBrowser::DirectoryBrowser(QWidget* parent)
    : QWidget(parent)
{
    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setRootPath(QDir::rootPath());
    tree_ = new QTreeView(this);
    tree_->setObjectName(QStringLiteral("DirectoryTree"));
    tree_->setModel(model_);
    tree_->setHeaderHidden(true);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int column = 1; column < model_->columnCount(); ++column)
        tree_->hideColumn(column);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tree_);

    setCurrent(QDir::currentPath());
    tree_->setCurrentIndex(model_->index(QDir::currentPath()));
    // Mouse and keyboard alike move the current item; the browser follows it.
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { follow(current); });
}

QString DirectoryBrowser::currentDirectory() const
{
    return current_;
}

void DirectoryBrowser::setCurrentDirectory(const QString& directory)
{
    if (directory.isEmpty())
        throw std::runtime_error("Invalid path: no directory given");
    const QFileInfo info(directory);
    if (!info.isDir())
        throw std::runtime_error(("Invalid path: directory " + directory + " does not exist").toStdString());
    const QString path = info.absoluteFilePath();
    // A directory the tree does not list (a hidden one) leaves the tree with no current item,
    // so that any click on it moves the browser again.
    const QModelIndex index = model_->index(path);
    tree_->setCurrentIndex(index);
    if (index.isValid()) {
        tree_->expand(index);
        tree_->scrollTo(index);
    }
    setCurrent(path);
}

void DirectoryBrowser::follow(const QModelIndex& index)
{
    if (index.isValid())
        setCurrent(model_->filePath(index));
}

void DirectoryBrowser::setCurrent(const QString& absolutePath)
{
    // cleanPath drops a trailing separator but keeps the root's.
    const QString path = QDir::toNativeSeparators(QDir::cleanPath(absolutePath));
    if (path == current_)
        return;
    current_ = path;
    emit currentDirectoryChanged(current_);
}
