// The Project menu: loading and saving project files through the window, and the recent-projects
// entries behind the four commands.
#include "projectfixture.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>

namespace {

const QStringList defaults = {
    "MicroBox=0", "Format=0", "Optimize=0", "CStd=0", "Programmer=0", "Port=0", "Target=", "TargDir=/",
    "ProgWFlash=0", "ProgWEEProm=0", "ProgNoReset=0", "ProgECC=0", "ProgAVer=0", "ProgIVerbos=0",
    "WrLFuse=0", "WrHFuse=0", "WrEFuse=0", "WrBFuse=0",
    "Fuse 0=255", "Fuse 1=255", "Fuse 2=255", "Fuse 3=255", "Fuse 4=255", "CCodeBox=", "ACodeBox="};

TEST_F(ProjectWindow, SaveAsThenLoadBringsEveryControlBack)
{
    open();
    changeEverything();
    window->EDirBox->addItem("/usr/include/extra");
    const QStringList saved = projectState(*window);

    const QString project = path("blink.Prj");
    ui.answer(project);
    window->guard([this] { window->SaveAs1Click(); });
    EXPECT_EQ(window->ProjectFileName, project);
    EXPECT_EQ(window->POpenDialog.fileName, project);
    EXPECT_EQ(historyCaptions(*window).first(), "0) " + project);

    ui.answer(path("missing.Prj"));
    window->guard([this] { window->Load1Click(); });
    EXPECT_EQ(projectState(*window), defaults);

    ui.answer(project);
    window->guard([this] { window->Load1Click(); });
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
    EXPECT_EQ(projectState(*window), saved);
    EXPECT_EQ(window->PSaveDialogue.fileName, project);
    EXPECT_EQ(window->DatVersion->toPlainText(), "beta 1.0");
    // The displays show the stored bytes, not the 255s of loading the description.
    EXPECT_EQ(window->HighFuse->text(), "217");
    EXPECT_EQ(window->BootFuseBin->text(), "00111111");
    EXPECT_EQ(window->DirectoryListBox1->currentDirectory(), QDir::toNativeSeparators(program.dir.path()));
    EXPECT_EQ(itemsOf(window->EDirBox), QStringList{"/usr/include/extra"});
    EXPECT_FALSE(fileBytes(project).contains("extra"));
}

TEST_F(ProjectWindow, SaveAsksForANameOnlyUntilThereIsOne)
{
    open();
    window->guard([this] { window->Save1Click(); });   // cancelled
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].kind, FileDialog::Save);
    EXPECT_EQ(ui.dialogs[0].filter, "*.Prj");
    EXPECT_TRUE(window->ProjectFileName.isEmpty());
    EXPECT_TRUE(window->POpenDialog.fileName.isEmpty());

    const QString project = path("no extension");
    ui.answer(project);
    window->guard([this] { window->Save1Click(); });
    EXPECT_EQ(window->ProjectFileName, project);
    EXPECT_TRUE(QFile::exists(project));

    window->Target->setText("changed");
    window->guard([this] { window->Save1Click(); });
    EXPECT_EQ(ui.dialogs.size(), 2u);
    EXPECT_TRUE(fileBytes(project).contains("Target=changed"));

    // The open dialog offers the saved file; cancelling it changes nothing.
    window->guard([this] { window->Load1Click(); });
    EXPECT_EQ(ui.dialogs.back().kind, FileDialog::Open);
    EXPECT_EQ(ui.dialogs.back().fileName, project);
    EXPECT_EQ(window->Target->text(), "changed");
}

TEST_F(ProjectWindow, PositionsThatNameNoEntry)
{
    program.write("odd.Prj", "[Settings]\nMicroBox=7\nFormat=-1\nOptimize=5\nCStd=-7\nProgrammer=11\nPort=-1\n");
    open();
    ui.answer(path("odd.Prj"));
    window->guard([this] { window->Load1Click(); });
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
    EXPECT_EQ(projectState(*window).mid(0, 6),
              QStringList({"MicroBox=0", "Format=-1", "Optimize=0", "CStd=0", "Programmer=11", "Port=-1"}));

    window->guard([this] { window->Save1Click(); });
    const QByteArray saved = fileBytes(path("odd.Prj"));
    EXPECT_TRUE(saved.contains("\nFormat=-1\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("\nPort=-1\n")) << saved.toStdString();
}

TEST_F(ProjectWindow, NoProcessorSelectedEndsTheLoadAtTheDescription)
{
    program.write("none.Prj", "[Settings]\nMicroBox=-1\nFormat=2\n");
    open();
    ui.answer(path("none.Prj"));
    window->guard([this] { window->Load1Click(); });
    EXPECT_EQ(ui.errors.size(), 1);
    EXPECT_EQ(window->MicroBox->currentRow(), -1);
    EXPECT_EQ(window->FormatBox->currentIndex(), 0);
}

// Moving the browser to a directory that is gone fails: what was read before stays and the
// history is not updated, but the fuse displays already show the bytes read, so that the
// makefile and the next save agree.
TEST_F(ProjectWindow, TargetDirectoryThatDoesNotExist)
{
    program.write("gone.Prj", "[Settings]\nFormat=2\nTarget=main\nTargDir=/no/such/dir/\nCCode 0=uart\n"
                              "[Fuses]\n1=7\n");
    open();
    const QStringList historyBefore = historyCaptions(*window);
    const QString browserBefore = window->DirectoryListBox1->currentDirectory();

    ui.answer(path("gone.Prj"));
    EXPECT_FALSE(window->guard([this] { window->Load1Click(); }));
    ASSERT_EQ(ui.errors.size(), 1);
    EXPECT_TRUE(ui.errors[0].contains("/no/such/dir")) << ui.errors[0].toStdString();
    EXPECT_EQ(window->ProjectFileName, path("gone.Prj"));
    EXPECT_EQ(window->FormatBox->currentIndex(), 2);
    EXPECT_EQ(window->Target->text(), "main");
    EXPECT_EQ(window->TargDir, "/no/such/dir/");
    EXPECT_EQ(itemsOf(window->CCodeBox), QStringList{"uart"});
    EXPECT_EQ(window->FuseBytes[1], 7);
    EXPECT_EQ(window->LowFuse->text(), "7");
    EXPECT_EQ(window->LowFuseBin->text(), "00000111");
    EXPECT_EQ(historyCaptions(*window), historyBefore);
    EXPECT_EQ(window->DirectoryListBox1->currentDirectory(), browserBefore);
}

TEST_F(ProjectWindow, EmptyTargetDirectoryLeavesTheBrowserWhereItIs)
{
    program.write("empty.Prj", "[Settings]\nTargDir=\n[Fuses]\n1=7\n");
    open();
    const QString browserBefore = window->DirectoryListBox1->currentDirectory();
    ui.answer(path("empty.Prj"));
    EXPECT_TRUE(window->guard([this] { window->Load1Click(); }));
    EXPECT_EQ(window->TargDir, "");
    EXPECT_EQ(window->DirectoryListBox1->currentDirectory(), browserBefore);
    EXPECT_EQ(window->LowFuse->text(), "7");
    EXPECT_EQ(historyCaptions(*window).first(), "0) " + path("empty.Prj"));
}

TEST_F(ProjectWindow, ReadOnlyProjectFileIsNotTouched)
{
    const QByteArray previous = "[Settings]\nTarget=old\n";
    program.write("locked.Prj", previous);
    QFile::setPermissions(path("locked.Prj"), QFileDevice::ReadOwner | QFileDevice::ReadUser);
    open();
    ui.answer(path("locked.Prj"));
    window->guard([this] { window->Load1Click(); });
    const QStringList historyAfterLoad = pastProjects(*window);
    ui.answer(path("other.Prj"));
    window->guard([this] { window->Load1Click(); });
    ui.answer(path("locked.Prj"));
    window->guard([this] { window->Load1Click(); });
    const QStringList history = pastProjects(*window);
    EXPECT_EQ(history, QStringList({path("locked.Prj"), path("other.Prj"), "", "", "", ""}));
    EXPECT_EQ(historyAfterLoad.first(), path("locked.Prj"));

    window->Target->setText("new");
    EXPECT_FALSE(window->guard([this] { window->Save1Click(); }));
    EXPECT_EQ(ui.errors, QStringList{"Unable to write to " + QDir::toNativeSeparators(path("locked.Prj"))
                                     + ": the file is read-only"});
    EXPECT_EQ(fileBytes(path("locked.Prj")), previous);
    EXPECT_EQ(pastProjects(*window), history);
    EXPECT_EQ(window->ProjectFileName, path("locked.Prj"));
}

TEST_F(ProjectWindow, HistoryEntriesFollowLoadsAndSaves)
{
    open();
    EXPECT_EQ(historyCaptions(*window), QStringList({"0) ", "1) ", "2) ", "3) ", "4) ", "5) "}));
    for (const char* name : {"a.Prj", "b.Prj", "c.Prj", "d.Prj"}) {
        ui.answer(path(name));
        window->guard([this] { window->SaveAs1Click(); });
    }
    EXPECT_EQ(historyCaptions(*window),
              QStringList({"0) " + path("d.Prj"), "1) " + path("c.Prj"), "2) " + path("b.Prj"),
                           "3) " + path("a.Prj"), "4) ", "5) "}));

    ui.answer(path("b.Prj"));
    window->guard([this] { window->Load1Click(); });
    EXPECT_EQ(pastProjects(*window),
              QStringList({path("b.Prj"), path("d.Prj"), path("c.Prj"), path("a.Prj"), "", ""}));

    window->guard([this] { window->Save1Click(); });   // already in front: nothing moves
    EXPECT_EQ(pastProjects(*window),
              QStringList({path("b.Prj"), path("d.Prj"), path("c.Prj"), path("a.Prj"), "", ""}));
    const QList<QAction*> actions = window->Project1->actions();
    ASSERT_EQ(actions.size(), 10);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(actions[4 + k], window->HistoryEntries[static_cast<std::size_t>(k)]);
}

TEST_F(ProjectWindow, AmpersandInAPathShowsLiterally)
{
    open();
    const QString project = path("R&D.Prj");
    ui.answer(project);
    window->guard([this] { window->SaveAs1Click(); });
    EXPECT_EQ(window->HistoryEntries[0]->text(), "0) " + path("R&&D.Prj"));
    EXPECT_EQ(pastProjects(*window).first(), project);
}

// A history entry loads the project it names, as Load does once the name is confirmed.
TEST_F(ProjectWindow, HistoryEntryLoadsItsProject)
{
    open();
    window->Target->setText("first");
    ui.answer(path("first.Prj"));
    window->guard([this] { window->SaveAs1Click(); });
    window->Target->setText("second");
    ui.answer(path("second.Prj"));
    window->guard([this] { window->SaveAs1Click(); });
    const std::size_t dialogsShown = ui.dialogs.size();

    window->HistoryEntries[1]->trigger();
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
    EXPECT_EQ(ui.dialogs.size(), dialogsShown);
    EXPECT_EQ(window->Target->text(), "first");
    EXPECT_EQ(window->ProjectFileName, path("first.Prj"));
    EXPECT_EQ(window->POpenDialog.fileName, path("first.Prj"));
    EXPECT_EQ(window->PSaveDialogue.fileName, path("first.Prj"));
    EXPECT_EQ(pastProjects(*window).mid(0, 3), QStringList({path("first.Prj"), path("second.Prj"), ""}));
    EXPECT_EQ(historyCaptions(*window).first(), "0) " + path("first.Prj"));
}

TEST_F(ProjectWindow, EmptyHistoryEntryAsksAsLoadDoes)
{
    open();
    window->Target->setText("kept");
    window->HistoryEntries[3]->trigger();   // cancelled
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].kind, FileDialog::Open);
    EXPECT_EQ(window->Target->text(), "kept");
    EXPECT_EQ(pastProjects(*window), QStringList({"", "", "", "", "", ""}));

    program.write("chosen.Prj", "[Settings]\nTarget=chosen\n");
    ui.answer(path("chosen.Prj"));
    window->HistoryEntries[3]->trigger();
    EXPECT_EQ(window->Target->text(), "chosen");
    EXPECT_EQ(window->ProjectFileName, path("chosen.Prj"));
    EXPECT_EQ(pastProjects(*window).first(), path("chosen.Prj"));
}

} // namespace
