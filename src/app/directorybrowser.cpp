#include "app/directorybrowser.h"

#include "app/directorytreemodel.h"
#include "app/filesystemreasons.h"
#include "app/pointerawareview.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <stdexcept>

DirectoryBrowser::DirectoryBrowser(QWidget* parent)
    : QWidget(parent)
{
    model_ = std::make_unique<DirectoryTreeModel>();
    tree_ = new PointerAwareView<QTreeView>(this);
    tree_->setObjectName(QStringLiteral("DirectoryTree"));
    tree_->setModel(model_.get());
    tree_->setHeaderHidden(true);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Every row is a folder's name beside the one folder picture: one row's height is every row's.
    tree_->setUniformRowHeights(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tree_);

    // The browser starts in the working directory, but start-up mostly moves it on at once: the
    // tree reads the directory only if the browser is still there when it is first shown.
    setCurrent(QDir::currentPath());
    // Mouse and keyboard alike move the current item; the browser follows it.
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        follow(current);
    });
    // The model lists directories in the background and puts their rows in as they come in,
    // moving the rows below under the view: a directory scrolled into view while the way to it
    // fills in can end up out of it. After a move made here, each such change is followed by
    // another scroll, until the user takes over the tree.
    const auto rowsMoved = [this] {
        if (keepingInView_)
            QTimer::singleShot(0, this, [this] {
                if (keepingInView_)
                    scrollToCurrent();
            });
    };
    connect(model_.get(), &QAbstractItemModel::rowsInserted, this, rowsMoved);
    connect(model_.get(), &QAbstractItemModel::rowsRemoved, this, rowsMoved);
    connect(model_.get(), &QAbstractItemModel::layoutChanged, this, rowsMoved);
    tree_->installEventFilter(this);
    tree_->viewport()->installEventFilter(this);
    for (QScrollBar* bar : {tree_->verticalScrollBar(), tree_->horizontalScrollBar()})
        connect(bar, &QAbstractSlider::actionTriggered, this, [this] { keepingInView_ = false; });
}

DirectoryBrowser::~DirectoryBrowser() = default;

void DirectoryBrowser::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!revealed_)
        reveal(current_);
    // Scrolling while hidden has no height to centre in.
    if (keepingInView_)
        QTimer::singleShot(0, this, &DirectoryBrowser::scrollToCurrent);
}

// A click, a turn of the wheel or a key in the tree is the user's: the view stays where they put it.
bool DirectoryBrowser::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::Wheel || type == QEvent::KeyPress)
        keepingInView_ = false;
    return QWidget::eventFilter(watched, event);
}

void DirectoryBrowser::scrollToCurrent()
{
    const QModelIndex index = model_->index(QDir::fromNativeSeparators(current_));
    if (index.isValid())
        tree_->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

QString DirectoryBrowser::currentDirectory() const
{
    return current_;
}

void DirectoryBrowser::setCurrentDirectory(const QString& directory)
{
    if (directory.isEmpty())
        throw std::runtime_error("Cannot open a directory: no directory was given");
    if (const std::string reason = whyNoDirectory(directory); !reason.empty())
        throw std::runtime_error("Cannot open directory " + QDir::toNativeSeparators(directory).toStdString() + ": "
                                 + reason);
    const QString path = QFileInfo(directory).absoluteFilePath();
    reveal(path);
    setCurrent(path);
}

void DirectoryBrowser::reveal(const QString& absolutePath)
{
    // A directory the tree does not list (a hidden one) leaves the tree with no current item,
    // so that any click on it moves the browser again.
    revealed_ = true;
    keepingInView_ = true;
    const QModelIndex index = model_->index(QDir::fromNativeSeparators(absolutePath));
    tree_->setCurrentIndex(index);
    if (index.isValid()) {
        tree_->expand(index);
        tree_->scrollTo(index, QAbstractItemView::PositionAtCenter);
    }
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
