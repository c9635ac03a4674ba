#include "app/directorybrowser.h"

#include <QDir>
#include <QFileSystemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include <stdexcept>

DirectoryBrowser::DirectoryBrowser(QWidget* parent)
    : QWidget(parent)
{
    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    model_->setRootPath(QDir::rootPath());
    tree_ = new QTreeView(this);
    tree_->setModel(model_);
    tree_->setHeaderHidden(true);
    for (int column = 1; column < model_->columnCount(); ++column)
        tree_->hideColumn(column);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tree_);
    current_ = QDir::toNativeSeparators(QDir::currentPath());
    connect(tree_, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        current_ = QDir::toNativeSeparators(model_->filePath(index));
    });
}

QString DirectoryBrowser::currentDirectory() const
{
    return current_;
}

void DirectoryBrowser::setCurrentDirectory(const QString& directory)
{
    QDir dir(directory);
    if (directory.isEmpty() || !dir.exists())
        throw std::runtime_error(("Invalid path: directory " + directory + " does not exist").toStdString());
    current_ = QDir::toNativeSeparators(dir.absolutePath());
    tree_->setCurrentIndex(model_->index(dir.absolutePath()));
}
