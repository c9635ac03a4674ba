#include "app/directorytreemodel.h"
#include "app/sharedicons.h"

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

constexpr int Patience = 10'000;

QStringList rowsUnder(const QAbstractItemModel& model, const QModelIndex& parent)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(parent); ++row)
        names << model.index(row, 0, parent).data().toString();
    return names;
}

void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

class TreeModel : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(scratch.isValid()); }
    QString at(const QString& name) const { return QDir(scratch.path()).filePath(name); }

    // Opens a directory as the view does when it is expanded, and waits for its listing.
    QModelIndex opened(const QString& path)
    {
        const QModelIndex index = model.index(path);
        EXPECT_TRUE(index.isValid()) << path.toStdString();
        QSignalSpy listed(&model, &DirectoryTreeModel::directoryListed);
        model.fetchMore(index);
        EXPECT_TRUE(QTest::qWaitFor([&] { return listed.contains({path}); }, Patience)) << path.toStdString();
        return index;
    }
    bool shows(const QModelIndex& parent, const QStringList& names)
    {
        return QTest::qWaitFor([&] { return rowsUnder(model, parent) == names; }, Patience);
    }

    QTemporaryDir scratch;
    DirectoryTreeModel model;
};

// The order the tree had when Qt's own file system model drove it, in the C locale (plain names,
// case ignored) and in a locale that sorts digits as numbers.
TEST_F(TreeModel, ListsDirectoriesInTheOrderQtsFileSystemModelDid)
{
    const QStringList names = {"b", "A", "a10", "a2", "a 1", "a.b", "a_b", "Z", "z1", "1", "10", "9", "Ärger", "B2"};
    for (const QString& name : names)
        ASSERT_TRUE(QDir(scratch.path()).mkdir(name));
    const struct {
        QLocale locale;
        QStringList expected; // empty: as Qt's model, whatever that is
    } cases[] = {
        {QLocale::c(), {}},
        {QLocale(QLocale::English, QLocale::UnitedStates),
         {"1", "9", "10", "A", "a 1", "a_b", "a.b", "a2", "a10", "Ärger", "b", "B2", "Z", "z1"}},
    };
    const QLocale started;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        DirectoryTreeModel ours;
        QSignalSpy listed(&ours, &DirectoryTreeModel::directoryListed);
        const QModelIndex folder = ours.index(scratch.path());
        ours.fetchMore(folder);
        ASSERT_TRUE(QTest::qWaitFor([&] { return listed.contains({scratch.path()}); }, Patience));

        QFileSystemModel qts;
        qts.setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
        const QModelIndex before = qts.setRootPath(scratch.path());
        ASSERT_TRUE(QTest::qWaitFor([&] { return qts.rowCount(before) == names.size(); }, Patience));
        qts.sort(0);

        EXPECT_EQ(rowsUnder(ours, folder), rowsUnder(qts, before));
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(rowsUnder(ours, folder), c.expected);
        }
    }
    QLocale::setDefault(started);
}

// A project's folder of many files and a few directories lists those directories: no hidden one,
// no dangling link, the linked directory as a directory, every row with the folder picture.
TEST_F(TreeModel, ListsOnlyDirectoriesAmongManyFiles)
{
    for (const char* name : {"src", "build", ".git", "docs/inner"})
        ASSERT_TRUE(QDir(scratch.path()).mkpath(name));
    for (int i = 0; i < 3000; ++i)
        touch(at(QStringLiteral("file%1.c").arg(i)));
    ASSERT_TRUE(QFile::link(at("docs"), at("linked")));
    ASSERT_TRUE(QFile::link(at("file1.c"), at("linked-file")));
    ASSERT_TRUE(QFile::link(at("nowhere"), at("dangling")));

    const QModelIndex folder = opened(scratch.path());
    EXPECT_EQ(rowsUnder(model, folder), (QStringList{"build", "docs", "linked", "src"}));
    const QImage folderPicture = sharedIcon(Picture::Folder).pixmap(16).toImage();
    for (int row = 0; row < model.rowCount(folder); ++row) {
        const QModelIndex index = model.index(row, 0, folder);
        EXPECT_EQ(index.data(Qt::DecorationRole).value<QIcon>().pixmap(16).toImage(), folderPicture);
        EXPECT_TRUE(model.hasChildren(index));
    }
    const QModelIndex linked = opened(at("linked"));
    EXPECT_EQ(rowsUnder(model, linked), QStringList{"inner"});
    EXPECT_EQ(model.filePath(linked), at("linked"));
}

TEST_F(TreeModel, StartsAtTheRoot)
{
    ASSERT_EQ(model.rowCount(), QDir::drives().size());
    const QModelIndex root = model.index(QDir::rootPath());
    EXPECT_EQ(root.row(), 0);
    EXPECT_FALSE(root.parent().isValid());
    EXPECT_EQ(model.filePath(root), QDir::rootPath());
    EXPECT_TRUE(model.hasChildren(root));
    EXPECT_TRUE(model.canFetchMore(root));
}

// What was made and removed while the tree is open shows, in its place, in every listed folder.
TEST_F(TreeModel, DirectoriesMadeAndRemovedAppearAndDisappear)
{
    for (const char* name : {"b", "d", "deep/one"})
        ASSERT_TRUE(QDir(scratch.path()).mkpath(name));
    const QModelIndex folder = opened(scratch.path());
    const QModelIndex deep = opened(at("deep"));
    const QPersistentModelIndex kept = model.index(at("d"));

    ASSERT_TRUE(QDir(scratch.path()).mkdir("c"));
    ASSERT_TRUE(QDir(scratch.path()).mkdir("a"));
    touch(at("file-not-shown"));
    EXPECT_TRUE(shows(folder, {"a", "b", "c", "d", "deep"}));
    ASSERT_TRUE(QDir(at("deep")).mkdir("two"));
    EXPECT_TRUE(shows(deep, {"one", "two"}));
    EXPECT_EQ(kept, model.index(at("d"))) << "a row kept its place among the new ones";

    ASSERT_TRUE(QDir(scratch.path()).rmdir("b"));
    ASSERT_TRUE(QDir(at("deep")).removeRecursively());
    EXPECT_TRUE(shows(folder, {"a", "c", "d"}));
    EXPECT_EQ(model.filePath(kept), at("d"));
    EXPECT_FALSE(model.index(at("deep")).isValid());
}

// A directory is listed again once its watch is in place; after that, a change shows through the
// watch alone.
TEST_F(TreeModel, AWatchFollowsTheFirstListing)
{
    QStringList listed;
    QObject::connect(&model, &DirectoryTreeModel::directoryListed, [&listed](const QString& path) { listed << path; });
    const QModelIndex folder = opened(scratch.path());
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed.count(scratch.path()) == 2; }, Patience))
        << "listed again once watched";
    QTest::qWait(50);
    ASSERT_EQ(listed.count(scratch.path()), 2) << "no listing without a change";

    ASSERT_TRUE(QDir(scratch.path()).mkdir("made"));
    EXPECT_TRUE(shows(folder, {"made"}));
}

TEST_F(TreeModel, AnUnreadableDirectoryShowsNoChildren)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every directory";
    ASSERT_TRUE(QDir(scratch.path()).mkpath("locked/inside"));
    ASSERT_TRUE(QFile::setPermissions(at("locked"), {}));
    const QModelIndex locked = opened(at("locked"));
    EXPECT_EQ(model.rowCount(locked), 0);
    EXPECT_FALSE(model.canFetchMore(locked));
    QFile::setPermissions(at("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The way down to a directory is there at once; the listings that come in later put the other
// directories around it and leave its rows where the view can keep them.
TEST_F(TreeModel, TheWayToADeepDirectoryIsThereAtOnce)
{
    for (const char* name : {"a/b/c/d", "a/b/0", "a/b/Z", "a/aa", "0"})
        ASSERT_TRUE(QDir(scratch.path()).mkpath(name));
    const QPersistentModelIndex deepest = model.index(at("a/b/c/d"));
    ASSERT_TRUE(deepest.isValid());
    EXPECT_EQ(model.filePath(deepest), at("a/b/c/d"));
    EXPECT_EQ(model.filePath(deepest.parent().parent()), at("a/b"));
    EXPECT_EQ(deepest.parent().parent().parent().parent(), model.index(scratch.path()));

    const QModelIndex b = model.index(at("a/b"));
    EXPECT_TRUE(shows(b, {"0", "c", "Z"}));
    EXPECT_TRUE(shows(model.index(scratch.path()), {"0", "a"}));
    EXPECT_EQ(model.filePath(deepest), at("a/b/c/d"));
    EXPECT_EQ(deepest.parent().row(), 1);

    const struct {
        QString path;
        const char* why;
    } unshown[] = {
        {at(".hidden"), "hidden"},
        {at("a/b/missing"), "missing"},
        {at("0/../.hidden/x"), "under a hidden one"},
    };
    ASSERT_TRUE(QDir(scratch.path()).mkpath(".hidden/x"));
    touch(at("a/file"));
    for (const auto& [path, why] : unshown)
        EXPECT_FALSE(model.index(path).isValid()) << why;
    EXPECT_FALSE(model.index(at("a/file")).isValid()) << "a file";
}

// The model goes while its listings are still being made: nothing comes back to it.
TEST(TreeModelEnd, GoesWhileListingsAreInFlight)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(QDir(scratch.path()).mkpath(QStringLiteral("d%1/e").arg(i)));
    for (int round = 0; round < 20; ++round) {
        auto model = std::make_unique<DirectoryTreeModel>();
        const QModelIndex folder = model->index(scratch.path());
        model->fetchMore(folder);
        for (int i = 0; i < 60; i += 6)
            model->fetchMore(model->index(scratch.filePath(QStringLiteral("d%1").arg(i))));
        if (round % 2 == 1)
            QTest::qWait(1);
        model.reset();
    }
    QTest::qWait(100);
}

// The model goes about when the watches of its listed directories are being added.
TEST(TreeModelEnd, GoesWhileWatchesAreBeingAdded)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(QDir(scratch.path()).mkpath(QStringLiteral("d%1/e").arg(i)));
    for (const int afterMs : {280, 300, 305, 310, 330}) {
        auto model = std::make_unique<DirectoryTreeModel>();
        QStringList listed;
        QObject::connect(
            model.get(), &DirectoryTreeModel::directoryListed, [&listed](const QString& path) { listed << path; });
        model->fetchMore(model->index(scratch.path()));
        for (int i = 0; i < 10; ++i)
            model->fetchMore(model->index(scratch.filePath(QStringLiteral("d%1").arg(i))));
        ASSERT_TRUE(QTest::qWaitFor([&listed] { return listed.size() >= 11; }, Patience));
        QTest::qWait(afterMs);
        model.reset();
    }
    QTest::qWait(100);
}

} // namespace
