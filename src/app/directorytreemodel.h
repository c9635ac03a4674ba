#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>

#include <memory>

class QFileSystemWatcher;
class QThread;
class QTimer;

// The file system's directories as a tree of one column, rooted at the drives (on Unix, the one
// root "/"). Only directories are ever looked at: a directory's subdirectories are listed on a
// worker thread when the view asks for them, and the GUI thread's work grows with the number of
// directories shown, never with the files beside them. Each listed directory is watched, a moment
// after its first listing, so that directories made or removed in it appear and disappear.
class DirectoryTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit DirectoryTreeModel(QObject* parent = nullptr);
    ~DirectoryTreeModel() override;

    // The row of an existing directory given by its absolute path, made at once together with the
    // way down to it, so that a view can select it before the directories above are listed; those
    // are asked for on the way. Invalid for a path the tree does not show (a hidden directory, a
    // file, nothing).
    QModelIndex index(const QString& path);
    // The absolute path of a row, with '/' as separator; a root keeps its trailing one.
    QString filePath(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Every directory may have subdirectories until it is opened.
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    // A directory's listing has come in and its rows are up to date.
    void directoryListed(const QString& path);

private:
    struct Node;
    class Mailbox;

    Node* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(const Node* node) const;
    QString pathOf(const Node* node) const;
    Node* findNode(const QString& path) const;
    Node* addChild(Node* parent, const QString& name);
    void ask(Node* node);
    void takeListing(quint64 serial, const QStringList& names);
    bool stale(const Node* node, const QStringList& names) const;
    void merge(Node* node, const QStringList& names);
    void removeAbsent(Node* node, const QStringList& names);
    void reorder(Node* node, const QStringList& names);
    void insertMissing(Node* node, const QStringList& names);
    void forget(Node* node);
    struct WatchRequest {
        quint64 serial;
        QString path;
    };
    void askForWatch(Node* node);
    void addWatches();
    void watchesAdded(const QList<WatchRequest>& added);
    void unwatch(const QStringList& paths);
    void directoryChanged(const QString& path);
    void startWatcher();

    std::unique_ptr<Node> root_;
    // The nodes by serial number: a listing names the node it was asked for by its serial, and one
    // whose node has gone meanwhile finds nothing here.
    QHash<quint64, Node*> nodes_;
    quint64 nextSerial_ = 0;
    std::shared_ptr<Mailbox> mailbox_;
    // The directories listed and waiting to be watched, by serial.
    QList<quint64> watchesAsked_;
    QTimer* watchTimer_ = nullptr;
    // The watcher lives on a thread of its own, which adds and removes the watches; both are made
    // with the first watch.
    std::unique_ptr<QThread> watcherThread_;
    QFileSystemWatcher* watcher_ = nullptr;
    const QIcon folder_;
};
