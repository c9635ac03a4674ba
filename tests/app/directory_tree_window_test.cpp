// The directory tree of the Files page after a project is loaded: the project's folder is in view
// once the tree has listed the way to it, and the tree then stays where the user puts it.
#include "projectfixture.h"

#include "app/directorytreemodel.h"

#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTreeView>
#include <QWheelEvent>

#include <functional>

namespace {

// Three folders that each hold a project's folder, "kestrane-demo/blink", among many that sort before it.
const QStringList Places = {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")};
constexpr int FoldersBeside = 40;

class DirectoryTree : public ProjectWindow {
protected:
    void SetUp() override
    {
        ProjectWindow::SetUp();
        ASSERT_TRUE(scratch.isValid());
        for (const QString& place : Places) {
            for (int i = 0; i < FoldersBeside; ++i)
                ASSERT_TRUE(QDir(scratch.path()).mkpath(place + QStringLiteral("/folder%1/src").arg(i)));
            ASSERT_TRUE(QDir(scratch.path()).mkpath(place + QStringLiteral("/kestrane-demo/blink/include")));
            program.write(place + ".Prj", "[Settings]\nTarget=main\nTargDir=" + projectIn(place).toUtf8() + "/\n");
        }
    }

    QString projectIn(const QString& place) const { return scratch.filePath(place + "/kestrane-demo/blink"); }
    QTreeView* tree() const { return control<QTreeView>(*window, "DirectoryTree"); }
    DirectoryTreeModel* model() const { return qobject_cast<DirectoryTreeModel*>(tree()->model()); }

    bool inView(const QString& directory) const
    {
        const QRect row = tree()->visualRect(model()->index(directory));
        return row.isValid() && tree()->viewport()->rect().contains(row);
    }

    // Does what the user or the window does, then lets the model list the directory and the
    // directories on the way to it, and the window answer that.
    bool settlesAfter(const std::function<void()>& act, const QString& directory)
    {
        if (!watching) {
            QObject::connect(
                model(), &DirectoryTreeModel::directoryListed, &watch, [this](const QString& path) { listed << path; });
            watching = true;
        }
        act();
        const auto wayListed = [&] {
            for (QString path = directory; path != QDir::rootPath(); path = QFileInfo(path).path())
                if (!listed.contains(path))
                    return false;
            return true;
        };
        const bool settled = QTest::qWaitFor(wayListed, 10'000);
        QApplication::processEvents();
        return settled;
    }

    // Every directory the tree has listed so far.
    QSet<QString> listed;
    QObject watch;
    bool watching = false;
    QTemporaryDir scratch;
};

// The model lists the folders on the way to the project's as they come in, each time moving the
// rows under the view: after each of three loads, the project's folder ends up in view all the same.
TEST_F(DirectoryTree, ALoadedProjectsFolderEndsUpInViewAndTheUserBrowsesFromThere)
{
    open();
    for (const QString& place : Places) {
        SCOPED_TRACE(place.toStdString());
        ui.answer(path(place + ".Prj"));
        ASSERT_TRUE(settlesAfter([this] { choose("Load1"); }, projectIn(place)));
        ASSERT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
        EXPECT_EQ(tree()->currentIndex(), model()->index(projectIn(place)));
        EXPECT_TRUE(inView(projectIn(place)));
    }

    // The wheel turns the tree up a little, and a click on the arrow of a folder shown then opens
    // it: the folder listed does not take the tree back to the project's.
    const QString project = projectIn(Places.back());
    const int centred = tree()->verticalScrollBar()->value();
    QWheelEvent wheel(QPointF(10, 10),
                      tree()->viewport()->mapToGlobal(QPointF(10, 10)),
                      QPoint(),
                      QPoint(0, 120 * 3),
                      Qt::NoButton,
                      Qt::NoModifier,
                      Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(tree()->viewport(), &wheel);
    const int scrolled = tree()->verticalScrollBar()->value();
    ASSERT_LT(scrolled, centred);
    QString folder;
    for (int i = 0; i < FoldersBeside && folder.isEmpty(); ++i)
        if (const QString name = scratch.filePath(Places.back() + QStringLiteral("/folder%1").arg(i)); inView(name))
            folder = name;
    ASSERT_FALSE(folder.isEmpty());
    const QModelIndex folderIndex = model()->index(folder);
    const QRect row = tree()->visualRect(folderIndex);
    const QPoint arrow(row.left() - tree()->indentation() / 2, row.center().y());
    ASSERT_TRUE(settlesAfter([&] { QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, arrow); }, folder));
    EXPECT_TRUE(tree()->isExpanded(folderIndex));
    EXPECT_EQ(tree()->verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(tree()->currentIndex(), model()->index(project));
}

} // namespace
