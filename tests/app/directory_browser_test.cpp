/*
 * Tests a directory browser on real temporary directories, from two sides: the path it reports and
 * the tree view inside it. The fixture supplies a scratch folder with sub/deeper and one browser;
 * the last two tests build their own, because they destroy browsers early or choose the working
 * directory they start in. A test moves the browser with setCurrentDirectory() or selects a row in
 * the tree, then compares the two sides. Listings arrive later through the event loop, so checks
 * that depend on them wait up to ten seconds, while the reported path is compared at once.
 */
#include "app/directorybrowser.h"
#include "app/directorytreemodel.h"

#include <QDir>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <utility>

namespace {

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Null when the browser has no tree view or the tree's model is of another type.
DirectoryTreeModel* modelOf(const DirectoryBrowser& browser)
{
    auto* tree = browser.findChild<QTreeView*>();
    return tree ? qobject_cast<DirectoryTreeModel*>(tree->model()) : nullptr;
}

class Browser : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        QDir(scratch.path()).mkpath(QStringLiteral("sub/deeper"));
    }
    QString at(const QString& name) const { return QDir(scratch.path()).filePath(name); }

    QTemporaryDir scratch;
    // Built before SetUp() runs, so it starts in the process's working directory, and destroyed
    // before scratch, so the directories outlive it.
    DirectoryBrowser browser;
};

TEST_F(Browser, StartsInTheWorkingDirectory)
{
    EXPECT_EQ(browser.currentDirectory(), native(QDir::currentPath()));
}

TEST_F(Browser, ReportsAFullPathWithoutTrailingSeparatorExceptAtTheRoot)
{
    // A trailing separator is dropped and ".." is resolved, so sub/deeper/.. is reported as sub.
    // The root keeps its separator because that is the whole path.
    const struct {
        QString given;
        QString reported;
    } cases[] = {
        {at("sub") + QDir::separator(), native(at("sub"))},
        {at("sub"), native(at("sub"))},
        {at("sub/deeper/.."), native(at("sub"))},
        {QDir::rootPath(), native(QDir::rootPath())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        browser.setCurrentDirectory(c.given);
        EXPECT_EQ(browser.currentDirectory(), c.reported);
    }
}

TEST_F(Browser, MovingToAMissingDirectoryFailsWithTheSystemsReasonAndStaysPut)
{
    browser.setCurrentDirectory(at("sub"));
    QFile file(at("plain-file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    // The reasons are the system's texts for ENOENT and ENOTDIR. "plain-file/below" gives the
    // second because a file stands where the path needs a directory.
    const std::pair<QString, const char*> cases[] = {
        {at("missing"), "No such file or directory"},
        {at("plain-file"), "Not a directory"},
        {at("plain-file/below"), "Not a directory"},
    };
    for (const auto& [bad, reason] : cases) {
        SCOPED_TRACE(bad.toStdString());
        try {
            browser.setCurrentDirectory(bad);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), "Cannot open directory " + native(bad).toStdString() + ": " + reason);
        }
        EXPECT_EQ(browser.currentDirectory(), native(at("sub")));
    }
    EXPECT_THROW(browser.setCurrentDirectory(QString()), std::runtime_error);
}

TEST_F(Browser, FollowsTheDirectoryTheUserSelectsInTheTree)
{
    browser.setCurrentDirectory(at("sub"));
    auto* tree = browser.findChild<QTreeView*>();
    ASSERT_NE(tree, nullptr);
    auto* model = modelOf(browser);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(tree->currentIndex(), model->index(at("sub"))) << "the tree shows where the browser is";

    // Connected after the move to sub, so the list holds just the two selections made below, each
    // reported once.
    QStringList reported;
    QObject::connect(&browser, &DirectoryBrowser::currentDirectoryChanged, [&reported](const QString& directory) {
        reported << directory;
    });
    tree->setCurrentIndex(model->index(at("sub/deeper")));
    EXPECT_EQ(browser.currentDirectory(), native(at("sub/deeper")));
    tree->setCurrentIndex(model->index(QDir::rootPath()));
    EXPECT_EQ(browser.currentDirectory(), native(QDir::rootPath()));
    EXPECT_EQ(reported, (QStringList{native(at("sub/deeper")), native(QDir::rootPath())}));
}

// The tree selects a directory deep down at once, before the directories above it are listed,
// and keeps it selected as they come in.
TEST_F(Browser, SelectsADeepDirectoryAtOnceAndKeepsItAsTheWayFillsIn)
{
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(QDir(scratch.path()).mkpath(QStringLiteral("sub/deeper/beside%1").arg(i)));
    ASSERT_TRUE(QDir(scratch.path()).mkpath("sub/deeper/way/down"));
    browser.show();
    browser.setCurrentDirectory(at("sub/deeper/way/down"));
    auto* tree = browser.findChild<QTreeView*>();
    DirectoryTreeModel* model = modelOf(browser);
    const QPersistentModelIndex selected = tree->currentIndex();
    ASSERT_TRUE(selected.isValid());
    EXPECT_EQ(model->filePath(selected), at("sub/deeper/way/down"));

    const QModelIndex deeper = model->index(at("sub/deeper"));
    // The thirty "beside" directories and "way" make 31, so the wait ends when the full listing
    // has joined the path that was there first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(deeper) == 31; }, 10'000));
    EXPECT_EQ(tree->currentIndex(), selected);
    EXPECT_EQ(model->filePath(tree->currentIndex()), at("sub/deeper/way/down"));
    EXPECT_EQ(browser.currentDirectory(), native(at("sub/deeper/way/down")));
}

// Every directory shows an arrow until it is opened; one opened and found empty shows none, as
// Qt's file system model left it.
TEST_F(Browser, AnOpenedEmptyDirectoryLosesItsArrow)
{
    ASSERT_TRUE(QDir(scratch.path()).mkpath("sub/empty"));
    ASSERT_TRUE(QDir(scratch.path()).mkpath("sub/unopened"));
    browser.resize(300, 600);
    browser.show();
    DirectoryTreeModel* model = modelOf(browser);
    QStringList listed;
    QObject::connect(model, &DirectoryTreeModel::directoryListed, [&listed](const QString& path) { listed << path; });
    browser.setCurrentDirectory(at("sub"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed.contains(at("sub")); }, 10'000));
    auto* tree = browser.findChild<QTreeView*>();
    tree->expand(model->index(at("sub/empty")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed.contains(at("sub/empty")); }, 10'000));
    QApplication::processEvents();

    const QImage shown = tree->viewport()->grab().toImage();
    // The arrow sits in the indentation left of a row's picture and name.
    const auto arrowBeside = [&](const QString& path) {
        // visualRect() starts after the indentation, so the arrow is drawn in the strip to its
        // left: for a row at x = 40 and an indentation of 20, columns 20 to 39. A pixel that
        // differs from the strip's top left corner counts as an arrow, so the background there
        // must be plain.
        const QRect row = tree->visualRect(model->index(path));
        const QRect branch(row.left() - tree->indentation(), row.top(), tree->indentation(), row.height());
        const QImage area = shown.copy(branch);
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x)
                if (area.pixel(x, y) != area.pixel(0, 0))
                    return true;
        return false;
    };
    EXPECT_TRUE(tree->isExpanded(model->index(at("sub/empty"))));
    EXPECT_FALSE(arrowBeside(at("sub/empty")));
    EXPECT_TRUE(arrowBeside(at("sub/unopened")));
}

// The window closes while the tree is still listing directories: nothing is left behind to
// answer to a browser that has gone.
TEST(BrowserEnd, GoesWhileTheTreeIsStillListing)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(QDir(scratch.path()).mkpath(QStringLiteral("many/d%1").arg(i)));
    // Rounds 0 to 9 pick d0, d5 and so on up to d45, which all exist. Even rounds destroy the
    // browser without a further wait, odd ones after about a millisecond of events, so the end can
    // meet the listing at different stages.
    for (int round = 0; round < 10; ++round) {
        auto browser = std::make_unique<DirectoryBrowser>();
        browser->show();
        browser->setCurrentDirectory(scratch.filePath(QStringLiteral("many/d%1").arg(round * 5)));
        if (round % 2 == 1)
            QTest::qWait(1);
        browser.reset();
    }
    // Gives late answers time to arrive. No check follows: a crash would be the failure.
    QTest::qWait(100);
}

// Start-up moves the browser before the window shows it: the working directory, which may hold
// thousands of files, is read only when the browser is still there when first shown.
TEST(BrowserStart, ReadsTheWorkingDirectoryOnlyWhenShownThere)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString work = scratch.filePath(QStringLiteral("work"));
    const QString elsewhere = scratch.filePath(QStringLiteral("elsewhere"));
    for (const QString& dir : {work, elsewhere})
        ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/sub")));
    const QString started = QDir::currentPath();
    // The working directory belongs to the whole process, so it is switched only while the two
    // browsers are built, which take it as their start, and then put back for the other tests.
    ASSERT_TRUE(QDir::setCurrent(work));
    DirectoryBrowser moved;
    DirectoryBrowser stayed;
    QDir::setCurrent(started);

    QStringList read;
    QObject::connect(
        modelOf(moved), &DirectoryTreeModel::directoryListed, [&read](const QString& directory) { read << directory; });
    moved.setCurrentDirectory(elsewhere);
    moved.show();
    // Once elsewhere has been listed, the browser has done its first reading, so the absence of
    // work from the list means something.
    ASSERT_TRUE(QTest::qWaitFor([&read, &elsewhere] { return read.contains(elsewhere); }, 10'000));
    EXPECT_FALSE(read.contains(work)) << read.join(' ').toStdString();

    stayed.show();
    auto* tree = stayed.findChild<QTreeView*>();
    DirectoryTreeModel* model = modelOf(stayed);
    // The index is looked up again at each try, as the tree may select the directory only some
    // time after show().
    EXPECT_TRUE(QTest::qWaitFor([tree, model, &work] { return tree->currentIndex() == model->index(work); }, 10'000));
    EXPECT_EQ(stayed.currentDirectory(), native(work));
}

} // namespace
