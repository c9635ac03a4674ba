#include "app/directorytreemodel.h"

#include "app/directorylisting.h"
#include "app/sharedicons.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace {

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity NameCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity NameCase = Qt::CaseSensitive;
#endif

// Listings get threads of their own: on the global pool they could wait behind a query that holds
// a thread for as long as an outside program runs.
QThreadPool& listingPool()
{
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(2);
    }
    return *pool;
}

// Adding an inotify watch makes the kernel walk what it has cached of the directory's entries,
// 10 ms and more for a /tmp or a home directory, without giving up the processor. Made while the
// window first comes up, on a machine of two cores, that walk holds up the threads the window is
// waiting for. So a directory is watched a while after its first listing, and listed again once
// the watch is in place: what changed in between shows then, and what changes after, through the
// watch.
constexpr int WatchDelayMs = 300;

} // namespace

struct DirectoryTreeModel::Node {
    enum class Listing { NotAsked, Asked, Listed };
    enum class Watch { None, Asked, Added };

    QString name; // a root's name is its path: "/", "C:/"
    Node* parent = nullptr;
    int row = 0;
    quint64 serial = 0;
    std::vector<std::unique_ptr<Node>> children;
    Listing listing = Listing::NotAsked;
    Watch watch = Watch::None;
    // The first serial a node made after the listing was asked gets.
    quint64 askedAt = 0;
    // The directory changed while it was being listed: the listing may be out of date.
    bool askAgain = false;
    // Views were last told it is empty and have laid it out so.
    bool shownEmpty = false;

    Node* child(const QString& childName) const
    {
        for (const auto& c : children)
            if (c->name.compare(childName, NameCase) == 0)
                return c.get();
        return nullptr;
    }
    void renumber(std::size_t from)
    {
        for (std::size_t i = from; i < children.size(); ++i)
            children[i]->row = static_cast<int>(i);
    }
};

// Where the workers post their listings. The model closes it when it goes; a listing finished
// after that is dropped, and one posted before is dropped with the model's pending events.
class DirectoryTreeModel::Mailbox {
public:
    explicit Mailbox(DirectoryTreeModel* model)
        : model_(model)
    {
    }
    void close()
    {
        const std::lock_guard lock(mutex_);
        model_ = nullptr;
    }
    void deliver(quint64 serial, const QStringList& names)
    {
        const std::lock_guard lock(mutex_);
        if (model_)
            QMetaObject::invokeMethod(
                model_, [model = model_, serial, names] { model->takeListing(serial, names); }, Qt::QueuedConnection);
    }
    void watched(const QList<WatchRequest>& added)
    {
        const std::lock_guard lock(mutex_);
        if (model_)
            QMetaObject::invokeMethod(
                model_, [model = model_, added] { model->watchesAdded(added); }, Qt::QueuedConnection);
    }

private:
    std::mutex mutex_;
    DirectoryTreeModel* model_;
};

DirectoryTreeModel::DirectoryTreeModel(QObject* parent)
    : QAbstractItemModel(parent)
    , root_(std::make_unique<Node>())
    , mailbox_(std::make_shared<Mailbox>(this))
    , folder_(sharedIcon(Picture::Folder))
{
    watchTimer_ = new QTimer(this);
    watchTimer_->setSingleShot(true);
    watchTimer_->setInterval(WatchDelayMs);
    connect(watchTimer_, &QTimer::timeout, this, &DirectoryTreeModel::addWatches);
    root_->listing = Node::Listing::Listed;
    for (const QFileInfo& drive : QDir::drives()) {
        auto node = std::make_unique<Node>();
        node->name = drive.absoluteFilePath();
        node->parent = root_.get();
        node->row = static_cast<int>(root_->children.size());
        node->serial = nextSerial_++;
        nodes_.insert(node->serial, node.get());
        root_->children.push_back(std::move(node));
    }
}

DirectoryTreeModel::~DirectoryTreeModel()
{
    mailbox_->close();
    if (watcherThread_) {
        watcherThread_->quit();
        watcherThread_->wait();
    }
}

DirectoryTreeModel::Node* DirectoryTreeModel::nodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : root_.get();
}

QModelIndex DirectoryTreeModel::indexOf(const Node* node) const
{
    return node == root_.get() ? QModelIndex() : createIndex(node->row, 0, node);
}

QString DirectoryTreeModel::pathOf(const Node* node) const
{
    QStringList below;
    while (node->parent != root_.get()) {
        below.prepend(node->name);
        node = node->parent;
    }
    return node->name + below.join(u'/');
}

QString DirectoryTreeModel::filePath(const QModelIndex& index) const
{
    return index.isValid() ? pathOf(nodeOf(index)) : QString();
}

QModelIndex DirectoryTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const Node* node = nodeOf(parent);
    if (column != 0 || row < 0 || static_cast<std::size_t>(row) >= node->children.size())
        return {};
    return createIndex(row, 0, node->children[static_cast<std::size_t>(row)].get());
}

QModelIndex DirectoryTreeModel::parent(const QModelIndex& child) const
{
    return child.isValid() ? indexOf(nodeOf(child)->parent) : QModelIndex();
}

int DirectoryTreeModel::rowCount(const QModelIndex& parent) const
{
    return parent.column() > 0 ? 0 : static_cast<int>(nodeOf(parent)->children.size());
}

int DirectoryTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant DirectoryTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DecorationRole)
        return folder_;
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const Node* node = nodeOf(index);
    // A drive shows as "C:"; the Unix root keeps its "/".
    if (node->parent == root_.get() && node->name.size() > 1 && node->name.endsWith(u'/'))
        return QDir::toNativeSeparators(node->name.chopped(1));
    return node->name;
}

bool DirectoryTreeModel::hasChildren(const QModelIndex& parent) const
{
    return parent.column() <= 0;
}

bool DirectoryTreeModel::canFetchMore(const QModelIndex& parent) const
{
    return parent.isValid() && parent.column() == 0 && nodeOf(parent)->listing == Node::Listing::NotAsked;
}

void DirectoryTreeModel::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent))
        ask(nodeOf(parent));
}

QModelIndex DirectoryTreeModel::index(const QString& path)
{
    const QString absolute = QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(path)).absoluteFilePath());
    Node* node = nullptr;
    for (const auto& drive : root_->children)
        if (absolute.startsWith(drive->name, NameCase))
            node = drive.get();
    if (node == nullptr)
        return {};
    const QStringList names = absolute.mid(node->name.size()).split(u'/', Qt::SkipEmptyParts);
    for (const QString& name : names) {
        // The tree leaves hidden directories out, and what is below them.
        if (name.startsWith(u'.'))
            return {};
        Node* below = node->child(name);
        if (below == nullptr) {
            if (!QFileInfo(pathOf(node) + u'/' + name).isDir())
                return {};
            below = addChild(node, name);
        }
        if (node->listing == Node::Listing::NotAsked)
            ask(node);
        node = below;
    }
    return indexOf(node);
}

DirectoryTreeModel::Node* DirectoryTreeModel::findNode(const QString& path) const
{
    Node* node = nullptr;
    for (const auto& drive : root_->children)
        if (path.startsWith(drive->name, NameCase))
            node = drive.get();
    if (node == nullptr)
        return nullptr;
    const QStringList names = path.mid(node->name.size()).split(u'/', Qt::SkipEmptyParts);
    for (const QString& name : names) {
        node = node->child(name);
        if (node == nullptr)
            return nullptr;
    }
    return node;
}

// A directory found on the way to one asked for, ahead of its parent's listing: it goes last, and
// the listing puts it in its place.
DirectoryTreeModel::Node* DirectoryTreeModel::addChild(Node* parent, const QString& name)
{
    const int row = static_cast<int>(parent->children.size());
    beginInsertRows(indexOf(parent), row, row);
    auto node = std::make_unique<Node>();
    node->name = name;
    node->parent = parent;
    node->row = row;
    node->serial = nextSerial_++;
    nodes_.insert(node->serial, node.get());
    Node* made = node.get();
    parent->children.push_back(std::move(node));
    endInsertRows();
    return made;
}

void DirectoryTreeModel::ask(Node* node)
{
    if (node->listing == Node::Listing::Asked) {
        node->askAgain = true;
        return;
    }
    node->listing = Node::Listing::Asked;
    node->askAgain = false;
    node->askedAt = nextSerial_;
    listingPool().start([mailbox = mailbox_, serial = node->serial, path = pathOf(node)] {
        mailbox->deliver(serial, listSubdirectories(path));
    });
}

void DirectoryTreeModel::askForWatch(Node* node)
{
    node->watch = Node::Watch::Asked;
    watchesAsked_.append(node->serial);
    if (!watchTimer_->isActive())
        watchTimer_->start();
}

// A directory that cannot be read cannot be watched either (Qt would say so on the console); it
// lists nothing.
void DirectoryTreeModel::addWatches()
{
    QList<WatchRequest> requests;
    for (const quint64 serial : std::exchange(watchesAsked_, {}))
        if (const Node* node = nodes_.value(serial))
            requests.append({serial, pathOf(node)});
    if (requests.isEmpty())
        return;
    if (watcher_ == nullptr)
        startWatcher();
    QMetaObject::invokeMethod(
        watcher_,
        [watcher = watcher_, mailbox = mailbox_, requests] {
            for (const WatchRequest& request : requests)
                if (QFileInfo(request.path).isReadable())
                    watcher->addPath(request.path);
            mailbox->watched(requests);
        },
        Qt::QueuedConnection);
}

void DirectoryTreeModel::watchesAdded(const QList<WatchRequest>& added)
{
    QStringList unwanted;
    for (const WatchRequest& request : added) {
        if (Node* node = nodes_.value(request.serial)) {
            node->watch = Node::Watch::Added;
            ask(node);
        } else if (const Node* now = findNode(request.path); now == nullptr || now->watch == Node::Watch::None) {
            // Gone while its watch was being added, and not back.
            unwanted.append(request.path);
        }
    }
    unwatch(unwanted);
}

void DirectoryTreeModel::startWatcher()
{
    watcherThread_ = std::make_unique<QThread>();
    watcherThread_->setObjectName(QStringLiteral("Directory watcher"));
    watcher_ = new QFileSystemWatcher;
    watcher_->moveToThread(watcherThread_.get());
    connect(watcherThread_.get(), &QThread::finished, watcher_, &QObject::deleteLater);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &DirectoryTreeModel::directoryChanged);
    watcherThread_->start();
}

void DirectoryTreeModel::unwatch(const QStringList& paths)
{
    if (watcher_ != nullptr && !paths.isEmpty())
        QMetaObject::invokeMethod(
            watcher_, [watcher = watcher_, paths] { watcher->removePaths(paths); }, Qt::QueuedConnection);
}

void DirectoryTreeModel::directoryChanged(const QString& path)
{
    Node* node = findNode(path);
    if (node != nullptr && node->listing != Node::Listing::NotAsked)
        ask(node);
}

void DirectoryTreeModel::takeListing(quint64 serial, const QStringList& names)
{
    Node* node = nodes_.value(serial);
    if (node == nullptr)
        return;
    node->listing = Node::Listing::Listed;
    // A directory found on the way to one asked for after the listing began may be missing from
    // it: rather than drop the row the view may have selected, list again.
    if (stale(node, names)) {
        ask(node);
        return;
    }
    const bool emptyBefore = node->children.empty();
    merge(node, names);
    if (node->watch == Node::Watch::None)
        askForWatch(node);
    // An open directory found empty loses its arrow only when a view lays its rows out again; a
    // listing that finds it empty again asks for nothing more.
    if (node->children.empty() && !(emptyBefore && node->shownEmpty)) {
        const QList<QPersistentModelIndex> parents = {indexOf(node)};
        emit layoutAboutToBeChanged(parents);
        emit layoutChanged(parents);
    }
    node->shownEmpty = node->children.empty();
    emit directoryListed(pathOf(node));
    if (node->askAgain)
        ask(node);
}

bool DirectoryTreeModel::stale(const Node* node, const QStringList& names) const
{
    return std::any_of(node->children.begin(), node->children.end(), [node, &names](const auto& child) {
        return child->serial >= node->askedAt && !names.contains(child->name, NameCase);
    });
}

void DirectoryTreeModel::merge(Node* node, const QStringList& names)
{
    removeAbsent(node, names);
    reorder(node, names);
    insertMissing(node, names);
}

void DirectoryTreeModel::removeAbsent(Node* node, const QStringList& names)
{
    const QSet<QString> listed(names.begin(), names.end());
    const QModelIndex parent = indexOf(node);
    auto& children = node->children;
    for (int last = static_cast<int>(children.size()) - 1; last >= 0;) {
        if (listed.contains(children[static_cast<std::size_t>(last)]->name)) {
            --last;
            continue;
        }
        int first = last;
        while (first > 0 && !listed.contains(children[static_cast<std::size_t>(first - 1)]->name))
            --first;
        beginRemoveRows(parent, first, last);
        for (int i = first; i <= last; ++i)
            forget(children[static_cast<std::size_t>(i)].get());
        children.erase(children.begin() + first, children.begin() + last + 1);
        node->renumber(static_cast<std::size_t>(first));
        endRemoveRows();
        last = first - 1;
    }
}

// Rows made ahead of the listing are put in the listing's order.
void DirectoryTreeModel::reorder(Node* node, const QStringList& names)
{
    QHash<QString, qsizetype> place;
    for (qsizetype i = 0; i < names.size(); ++i)
        place.insert(names[i], i);
    const auto before = [&place](const auto& left, const auto& right) {
        return place.value(left->name) < place.value(right->name);
    };
    auto& children = node->children;
    if (std::is_sorted(children.begin(), children.end(), before))
        return;
    const QModelIndex parent = indexOf(node);
    const QList<QPersistentModelIndex> parents = {parent};
    emit layoutAboutToBeChanged(parents, QAbstractItemModel::VerticalSortHint);
    std::stable_sort(children.begin(), children.end(), before);
    node->renumber(0);
    QModelIndexList from;
    QModelIndexList to;
    for (const QModelIndex& old : persistentIndexList()) {
        auto* moved = static_cast<Node*>(old.internalPointer());
        if (moved->parent == node) {
            from.append(old);
            to.append(createIndex(moved->row, old.column(), moved));
        }
    }
    changePersistentIndexList(from, to);
    emit layoutChanged(parents, QAbstractItemModel::VerticalSortHint);
}

void DirectoryTreeModel::insertMissing(Node* node, const QStringList& names)
{
    const QModelIndex parent = indexOf(node);
    auto& children = node->children;
    const auto isNext = [&children](std::size_t at, const QString& name) {
        return at < children.size() && children[at]->name == name;
    };
    std::size_t at = 0;
    for (qsizetype i = 0; i < names.size();) {
        if (isNext(at, names[i])) {
            ++at;
            ++i;
            continue;
        }
        // The run of new names up to the next row there already.
        qsizetype end = i;
        while (end < names.size() && !isNext(at, names[end]))
            ++end;
        const auto count = static_cast<std::size_t>(end - i);
        beginInsertRows(parent, static_cast<int>(at), static_cast<int>(at + count) - 1);
        std::vector<std::unique_ptr<Node>> made;
        made.reserve(count);
        for (qsizetype n = i; n < end; ++n) {
            auto child = std::make_unique<Node>();
            child->name = names[n];
            child->parent = node;
            child->serial = nextSerial_++;
            nodes_.insert(child->serial, child.get());
            made.push_back(std::move(child));
        }
        children.insert(children.begin() + static_cast<std::ptrdiff_t>(at),
                        std::make_move_iterator(made.begin()),
                        std::make_move_iterator(made.end()));
        node->renumber(at);
        endInsertRows();
        at += count;
        i = end;
    }
}

// A node about to go, with everything below it: its listings in flight find nothing, and its
// directories are no longer watched.
void DirectoryTreeModel::forget(Node* node)
{
    QStringList watched;
    std::vector<Node*> pending = {node};
    while (!pending.empty()) {
        Node* gone = pending.back();
        pending.pop_back();
        nodes_.remove(gone->serial);
        if (gone->watch == Node::Watch::Added)
            watched.append(pathOf(gone));
        for (const auto& child : gone->children)
            pending.push_back(child.get());
    }
    unwatch(watched);
}
