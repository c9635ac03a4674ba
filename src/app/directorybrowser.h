#pragma once

#include <QWidget>

#include <memory>

class DirectoryTreeModel;
class QModelIndex;
class QTreeView;

// A directory tree over the file system, rooted at the file system's root. It reports its
// current directory as a full path without a trailing separator, except at the root.
// The user moves it by selecting a directory in the tree.
class DirectoryBrowser : public QWidget {
    Q_OBJECT
public:
    explicit DirectoryBrowser(QWidget* parent = nullptr);
    ~DirectoryBrowser() override;

    QString currentDirectory() const;
    // Moves the browser; throws std::runtime_error naming the directory and the system's reason
    // when it is no directory to open.
    void setCurrentDirectory(const QString& directory);

signals:
    void currentDirectoryChanged(const QString& directory);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scrollToCurrent();
    void follow(const QModelIndex& index);
    void reveal(const QString& absolutePath);
    void setCurrent(const QString& absolutePath);

    std::unique_ptr<DirectoryTreeModel> model_;
    QTreeView* tree_ = nullptr;
    QString current_;
    bool revealed_ = false;
    // Whether the current directory is kept in view as the model fills in the tree:
    // from a move made by the program until the user scrolls, clicks or types in the tree.
    bool keepingInView_ = false;
};
