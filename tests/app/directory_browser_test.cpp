#include "app/directorybrowser.h"

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTreeView>

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

namespace {

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

class Browser : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        QDir(scratch.path()).mkpath(QStringLiteral("sub/deeper"));
    }
    QString at(const QString& name) const { return QDir(scratch.path()).filePath(name); }

    QTemporaryDir scratch;
    DirectoryBrowser browser;
};

TEST_F(Browser, StartsInTheWorkingDirectory)
{
    EXPECT_EQ(browser.currentDirectory(), native(QDir::currentPath()));
}

TEST_F(Browser, ReportsAFullPathWithoutTrailingSeparatorExceptAtTheRoot)
{
    const struct { QString given; QString reported; } cases[] = {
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
    auto* model = qobject_cast<QFileSystemModel*>(tree->model());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(tree->currentIndex(), model->index(at("sub"))) << "the tree shows where the browser is";

    QStringList reported;
    QObject::connect(&browser, &DirectoryBrowser::currentDirectoryChanged,
                     [&reported](const QString& directory) { reported << directory; });
    tree->setCurrentIndex(model->index(at("sub/deeper")));
    EXPECT_EQ(browser.currentDirectory(), native(at("sub/deeper")));
    tree->setCurrentIndex(model->index(QDir::rootPath()));
    EXPECT_EQ(browser.currentDirectory(), native(QDir::rootPath()));
    EXPECT_EQ(reported, (QStringList{native(at("sub/deeper")), native(QDir::rootPath())}));
}

} // namespace
