// The Project menu: loading and saving project files through the window, and the recent-projects
// entries behind the four commands.
#include "projectfixture.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QWindow>

#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <utility>

namespace {

const QStringList defaults = {"MicroBox=0",    "Format=0",    "Optimize=0", "CStd=0",        "Programmer=0",
                              "Port=0",        "Target=",     "TargDir=/",  "ProgWFlash=0",  "ProgWEEProm=0",
                              "ProgNoReset=0", "ProgECC=0",   "ProgAVer=0", "ProgIVerbos=0", "WrLFuse=0",
                              "WrHFuse=0",     "WrEFuse=0",   "WrBFuse=0",  "HighFuse=255",  "LowFuse=255",
                              "BootFuse=255",  "ExtFuse=255", "CCodeBox=",  "ACodeBox=",     "ProgrammerName=alf",
                              "PortName=lpt1", "Baud=",       "BitClock=",  "F_CPU=",        "EDirBox="};

TEST_F(ProjectWindow, SaveAsThenLoadBringsEveryControlBack)
{
    open();
    changeEverything();
    const QStringList includeDirs = linesOf(control<QListWidget>(*window, "EDirBox"));
    ASSERT_EQ(includeDirs, QStringList{QDir::toNativeSeparators(program.dir.path())});
    const QStringList saved = projectState();
    EXPECT_EQ(saved.mid(18, 4), QStringList({"HighFuse=217", "LowFuse=225", "BootFuse=63", "ExtFuse=253"}));
    EXPECT_EQ(saved.mid(28), QStringList({"F_CPU=16000000", "EDirBox=" + includeDirs.join('|')}));

    const QString project = path("blink.Prj");
    ui.answer(project);
    EXPECT_TRUE(choose("SaveAs1"));
    EXPECT_EQ(projectFile(), project);
    EXPECT_EQ(historyCaptions(*window).first(), "0) " + project);

    ui.answer(path("missing.Prj"));
    choose("Load1");
    EXPECT_EQ(ui.dialogs.back().fileName, project) << "the open dialog offers the file saved";
    QStringList defaultsKeepingIncludeDirs = defaults; // a file without IncDir keys leaves the list alone
    defaultsKeepingIncludeDirs.last() = "EDirBox=" + includeDirs.join('|');
    EXPECT_EQ(projectState(), defaultsKeepingIncludeDirs);

    ui.answer(project);
    choose("Load1");
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
    EXPECT_EQ(projectState(), saved);
    EXPECT_EQ(control<QPlainTextEdit>(*window, "DatVersion")->toPlainText(), "beta 1.0");
    // The displays show the stored bytes, not the 255s of loading the description.
    EXPECT_EQ(control<QLineEdit>(*window, "HighFuse")->text(), "217");
    EXPECT_EQ(control<QLineEdit>(*window, "BootFuseBin")->text(), "00111111");
    EXPECT_EQ(control<DirectoryBrowser>(*window, "DirectoryListBox1")->currentDirectory(),
              QDir::toNativeSeparators(program.dir.path()));
    const QByteArray file = readFile(project);
    for (const QByteArray& line : {QByteArray("MicroBox=1\nMicroName=beta\n"),
                                   QByteArray("\nF_CPU=16000000\n"),
                                   QByteArray("\nIncDir 0=.\n"),  // TargDir itself, stored relative to it
                                   QByteArray("\n3=253\n4=0\n")}) // the click cleared the fifth byte
        EXPECT_TRUE(file.contains(line)) << line.toStdString() << " not in\n" << file.toStdString();
    // Loaded, the fifth byte comes back too, though no display shows it.
    ASSERT_TRUE(choose("Save1"));
    EXPECT_EQ(readFile(project), file);

    ui.answer(std::nullopt);
    choose("SaveAs1");
    EXPECT_EQ(ui.dialogs.back().fileName, project) << "the save dialog offers the file loaded";
}

TEST_F(ProjectWindow, SaveAsksForANameOnlyUntilThereIsOne)
{
    open();
    choose("Save1"); // cancelled
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].kind, FileDialog::Save);
    EXPECT_EQ(ui.dialogs[0].filter, "*.Prj");
    EXPECT_TRUE(projectFile().isEmpty());

    // A name typed without an extension is saved as a project file the Load dialog lists.
    ui.answer(path("no extension"));
    choose("Save1");
    const QString project = path("no extension.Prj");
    EXPECT_EQ(projectFile(), project);
    EXPECT_TRUE(QFile::exists(project));
    EXPECT_FALSE(QFile::exists(path("no extension")));
    EXPECT_EQ(ui.dialogs[1].defaultSuffix, "Prj");

    control<QLineEdit>(*window, "Target")->setText("changed");
    choose("Save1");
    EXPECT_EQ(ui.dialogs.size(), 2u);
    EXPECT_TRUE(readFile(project).contains("Target=changed"));

    // The open dialog offers the saved file; cancelling it changes nothing.
    choose("Load1");
    EXPECT_EQ(ui.dialogs.back().kind, FileDialog::Open);
    EXPECT_EQ(ui.dialogs.back().fileName, project);
    EXPECT_EQ(control<QLineEdit>(*window, "Target")->text(), "changed");
}

// Until a project is named, the open dialog offers none.
TEST_F(ProjectWindow, OpenDialogOffersNoFileBeforeOneIsNamed)
{
    open();
    choose("Save1"); // cancelled
    choose("Load1"); // cancelled
    ASSERT_EQ(ui.dialogs.size(), 2u);
    EXPECT_TRUE(ui.dialogs[1].fileName.isEmpty());
}

// A project from before the names comes back as it was; saved again it also holds the names.
// A name the list lacks is kept as an extra entry, for that project only.
TEST_F(ProjectWindow, ProgrammerAndPortByNameAndByPosition)
{
    program.write("old.Prj", "[Settings]\nProgrammer=11\nPort=4\n");
    program.write("own.Prj", "[Settings]\nProgrammer=3\nProgrammerName=avrftdi\nPort=-1\nPortName=usb\n");
    open();
    auto* programmerBox = control<QComboBox>(*window, "ProgrammerBox");
    auto* portBox = control<QComboBox>(*window, "PortBox");

    ui.answer(path("old.Prj"));
    choose("Load1");
    EXPECT_EQ(programmerBox->currentData().toString(), "stk500");
    EXPECT_EQ(portBox->currentText(), "com1");
    choose("Save1");
    const QByteArray resaved = readFile(path("old.Prj"));
    EXPECT_TRUE(resaved.startsWith("[Settings]\nProgrammer=11\nPort=4\n")) << resaved.toStdString();
    EXPECT_TRUE(resaved.contains("\nProgrammerName=stk500\nPortName=com1\n")) << resaved.toStdString();

    ui.answer(path("own.Prj"));
    choose("Load1");
    ASSERT_EQ(programmerBox->count(), 34);
    EXPECT_EQ(programmerBox->currentIndex(), 33);
    EXPECT_TRUE(programmerBox->currentText().startsWith("avrftdi \u2014 "))
        << programmerBox->currentText().toStdString();
    EXPECT_TRUE(programmerBox->itemData(33, Qt::ToolTipRole).toString().startsWith("Not in Kestrane's list"));
    EXPECT_EQ(portBox->currentText(), "usb");
    choose("Save1");
    const QByteArray own = readFile(path("own.Prj"));
    EXPECT_TRUE(own.contains("Programmer=-1\nProgrammerName=avrftdi\nPort=8\nPortName=usb\n")) << own.toStdString();

    ui.answer(path("old.Prj"));
    choose("Load1");
    EXPECT_EQ(programmerBox->count(), 33) << "the extra entry belongs to the project that named it";
}

TEST_F(ProjectWindow, PositionsThatNameNoEntry)
{
    program.write("odd.Prj", "[Settings]\nMicroBox=7\nFormat=-1\nOptimize=5\nCStd=-7\nProgrammer=11\nPort=-1\n");
    open();
    ui.answer(path("odd.Prj"));
    choose("Load1");
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
    EXPECT_EQ(projectState().mid(0, 6),
              QStringList({"MicroBox=0", "Format=-1", "Optimize=0", "CStd=0", "Programmer=11", "Port=-1"}));

    choose("Save1");
    const QByteArray saved = readFile(path("odd.Prj"));
    EXPECT_TRUE(saved.contains("\nFormat=-1\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("\nPort=-1\n")) << saved.toStdString();
}

TEST_F(ProjectWindow, NoProcessorSelectedEndsTheLoadAtTheDescription)
{
    program.write("none.Prj", "[Settings]\nMicroBox=-1\nFormat=2\n");
    open();
    ui.answer(path("none.Prj"));
    choose("Load1");
    EXPECT_EQ(ui.errors.size(), 1);
    EXPECT_EQ(selectedRows(control<QListWidget>(*window, "MicroBox")), QList<int>{0}); // still the one loaded
    EXPECT_EQ(control<QComboBox>(*window, "FormatBox")->currentIndex(), 0);
}

// Moving the browser to a directory that is gone fails: what was read before stays and the
// history is not updated, but the fuse displays already show the bytes read, so that the
// makefile and the next save agree.
TEST_F(ProjectWindow, TargetDirectoryThatDoesNotExist)
{
    program.write("gone.Prj",
                  "[Settings]\nFormat=2\nTarget=main\nTargDir=/no/such/dir/\nCCode 0=uart\n"
                  "[Fuses]\n1=7\n");
    open();
    const QStringList historyBefore = historyCaptions(*window);
    auto* browser = control<DirectoryBrowser>(*window, "DirectoryListBox1");
    const QString browserBefore = browser->currentDirectory();

    ui.answer(path("gone.Prj"));
    EXPECT_FALSE(choose("Load1"));
    EXPECT_EQ(ui.errors, QStringList{"Cannot open directory /no/such/dir/: No such file or directory"});
    EXPECT_EQ(projectFile(), path("gone.Prj"));
    EXPECT_EQ(control<QComboBox>(*window, "FormatBox")->currentIndex(), 2);
    EXPECT_EQ(control<QLineEdit>(*window, "Target")->text(), "main");
    EXPECT_EQ(sourceDialogFolder(), "/no/such/dir/");
    EXPECT_EQ(linesOf(control<QListWidget>(*window, "CCodeBox")), QStringList{"uart"});
    EXPECT_EQ(control<QLineEdit>(*window, "LowFuse")->text(), "7");
    EXPECT_EQ(control<QLineEdit>(*window, "LowFuseBin")->text(), "00000111");
    EXPECT_EQ(historyCaptions(*window), historyBefore);
    EXPECT_EQ(browser->currentDirectory(), browserBefore);
    // The window shows the file as read: it names the project and holds nothing unsaved.
    EXPECT_EQ(window->windowHandle()->title(), QString::fromUtf8("gone.Prj \u2014 Kestrane 2008.05.05"));

    press(*window, "BitBtn1");
    EXPECT_TRUE(control<QPlainTextEdit>(*window, "MakeEdit")->toPlainText().contains("-U lfuse:w:7:m"));
}

TEST_F(ProjectWindow, EmptyTargetDirectoryLeavesTheBrowserWhereItIs)
{
    program.write("empty.Prj", "[Settings]\nTargDir=\n[Fuses]\n1=7\n");
    open();
    auto* browser = control<DirectoryBrowser>(*window, "DirectoryListBox1");
    const QString browserBefore = browser->currentDirectory();
    ui.answer(path("empty.Prj"));
    EXPECT_TRUE(choose("Load1"));
    EXPECT_EQ(sourceDialogFolder(), "");
    EXPECT_EQ(browser->currentDirectory(), browserBefore);
    EXPECT_EQ(control<QLineEdit>(*window, "LowFuse")->text(), "7");
    EXPECT_EQ(historyCaptions(*window).first(), "0) " + path("empty.Prj"));
}

TEST_F(ProjectWindow, ReadOnlyProjectFileIsNotTouched)
{
    const QByteArray previous = "[Settings]\nTarget=old\n";
    program.write("locked.Prj", previous);
    QFile::setPermissions(path("locked.Prj"), QFileDevice::ReadOwner | QFileDevice::ReadUser);
    open();
    ui.answer(path("locked.Prj"));
    choose("Load1");
    const QStringList historyAfterLoad = pastProjects(*window);
    ui.answer(path("other.Prj"));
    choose("Load1");
    ui.answer(path("locked.Prj"));
    choose("Load1");
    const QStringList history = pastProjects(*window);
    EXPECT_EQ(history, QStringList({path("locked.Prj"), path("other.Prj")}));
    EXPECT_EQ(historyAfterLoad.first(), path("locked.Prj"));

    control<QLineEdit>(*window, "Target")->setText("new");
    EXPECT_FALSE(choose("Save1"));
    EXPECT_TRUE(window->isWindowModified()) << "what failed to save is still unsaved";
    EXPECT_EQ(
        ui.errors,
        QStringList{"Unable to write to " + QDir::toNativeSeparators(path("locked.Prj")) + ": the file is read-only"});
    EXPECT_EQ(readFile(path("locked.Prj")), previous);
    EXPECT_EQ(pastProjects(*window), history);
    EXPECT_EQ(projectFile(), path("locked.Prj"));
}

// A project from Windows, loaded and saved without a change, is the file it was.
TEST_F(ProjectWindow, AnUnchangedProjectFromWindowsIsSavedByteForByte)
{
    const QByteArray project = projectFromWindows(path("").toUtf8());
    program.write("windows.Prj", project);
    open();
    ui.answer(path("windows.Prj"));
    ASSERT_TRUE(choose("Load1"));
    EXPECT_EQ(control<QLineEdit>(*window, "Target")->text(), QString::fromUtf8("Z\u00E4hler"));
    ASSERT_TRUE(choose("Save1"));
    EXPECT_EQ(withoutAddedKeys(readFile(path("windows.Prj"))), project);
}

// Values in another code page than UTF-8, no-break spaces among them (no blanks to trim): the
// window shows them decoded and saves them as the bytes they were; the makefile names the files
// by their bytes too, and finds the main C file in a folder the directory browser cannot hold.
TEST_F(ProjectWindow, ValuesInAnotherCodePageStayTheirBytes)
{
    const std::string folder = path("").toStdString() + "M\xFCller/";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    std::ofstream(folder + "M\xFCller.c") << "int main(void) { return 0; }\n";
    const QByteArray project =
        "[Settings]\r\nMicroBox=0\r\nPortName=/dev/tty\xC4\xD6\xA0\r\nTarget=M\xFCller\r\nTargDir="
        + QByteArray::fromStdString(folder) + "\r\nCCode 0=Z\xE4hler\r\nIncDir 0=" + path("").toUtf8()
        + "Z\xE4hler\r\n[Prog]\r\nBaud=\xA0\r\nBitClock=10\xA0\r\n";
    program.write("latin1.Prj", project);
    open();
    ui.answer(path("latin1.Prj"));
    ASSERT_TRUE(choose("Load1")) << ui.errors.join('\n').toStdString();
    EXPECT_EQ(control<QLineEdit>(*window, "Target")->text(), QString::fromUtf8("M\u00FCller"));
    EXPECT_EQ(control<QComboBox>(*window, "PortBox")->currentText(), QString::fromUtf8("/dev/tty\u00C4\u00D6\u00A0"));
    EXPECT_EQ(control<QLineEdit>(*window, "ProgBaud")->text(), QString::fromUtf8("\u00A0"));
    EXPECT_EQ(control<QLineEdit>(*window, "ProgBitClock")->text(), QString::fromUtf8("10\u00A0"));
    EXPECT_EQ(control<DirectoryBrowser>(*window, "DirectoryListBox1")->currentDirectory(),
              QDir::toNativeSeparators(QDir::cleanPath(program.dir.path())));
    EXPECT_FALSE(window->isWindowModified());

    ASSERT_TRUE(choose("Save1")) << ui.errors.join('\n').toStdString();
    const QByteArray saved = readFile(path("latin1.Prj"));
    for (const QByteArray& line : project.split('\n'))
        EXPECT_TRUE(saved.contains(line + '\n')) << line.toStdString() << "\n" << saved.toStdString();

    // avrdude would refuse a baud rate or bit clock holding a no-break space.
    for (const char* name : {"ProgBaud", "ProgBitClock"}) {
        typeInto(control(*window, name), QString());
        pressKey(control(*window, name), Qt::Key_Delete);
    }
    press(*window, "BitBtn1");
    ui.answer(path("makefile"));
    press(*window, "BitBtn3");
    ASSERT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
    const QByteArray makefile = readFile(path("makefile"));
    for (const QByteArray line : {"TARGET = M\xFCller\n",
                                  "SRC = M\xFCller.c\n",
                                  "SRC += Z\xE4hler.c\n",
                                  "AVRDUDE_PORT = /dev/tty\xC4\xD6\xA0\n"})
        EXPECT_TRUE(makefile.contains("\n" + line)) << line.toStdString();
    EXPECT_TRUE(makefile.contains("EXTRAINCDIRS =  \"" + path("").toUtf8() + "Z\xE4hler\"\n"));
}

TEST_F(ProjectWindow, HistoryEntriesFollowLoadsAndSaves)
{
    open();
    EXPECT_TRUE(historyCaptions(*window).isEmpty()) << "no entries for empty slots";
    for (const char* name : {"a.Prj", "b.Prj", "c.Prj", "d.Prj"}) {
        ui.answer(path(name));
        choose("SaveAs1");
    }
    EXPECT_EQ(
        historyCaptions(*window),
        QStringList({"0) " + path("d.Prj"), "1) " + path("c.Prj"), "2) " + path("b.Prj"), "3) " + path("a.Prj")}));

    ui.answer(path("b.Prj"));
    choose("Load1");
    EXPECT_EQ(pastProjects(*window), QStringList({path("b.Prj"), path("d.Prj"), path("c.Prj"), path("a.Prj")}));

    choose("Save1"); // already in front: nothing moves
    EXPECT_EQ(pastProjects(*window), QStringList({path("b.Prj"), path("d.Prj"), path("c.Prj"), path("a.Prj")}));
    // The entries follow "Save &As", in front of the separator and "&Quit".
    const QList<QAction*> actions = control<QMenu>(*window, "Project1")->actions();
    ASSERT_EQ(actions.size(), 10);
    EXPECT_EQ(actions[3]->objectName(), "SaveAs1");
    EXPECT_TRUE(actions[8]->isSeparator());
    EXPECT_EQ(actions[9]->objectName(), "Quit1");
}

TEST_F(ProjectWindow, MarksInANameShowLiterally)
{
    open();
    const QString project = path("R&D [*].Prj");
    ui.answer(project);
    choose("SaveAs1");
    EXPECT_EQ(recentProjectEntries(*window)[0]->text(), "0) " + path("R&&D [*].Prj"));
    EXPECT_EQ(pastProjects(*window).first(), project);
    click(control(*window, "ProgECC"));
    EXPECT_EQ(window->windowHandle()->title(), QString::fromUtf8("R&D [*].Prj* \u2014 Kestrane 2008.05.05"));
}

TEST_F(ProjectWindow, TitleNamesTheProjectAndMarksEveryUnsavedChange)
{
    open();
    const auto title = [this] { return window->windowHandle()->title(); };
    const QString named = QString::fromUtf8("blink.Prj \u2014 Kestrane 2008.05.05");
    const QString changed = QString::fromUtf8("blink.Prj* \u2014 Kestrane 2008.05.05");
    EXPECT_EQ(title(), "Kestrane 2008.05.05");
    click(control(*window, "ProgECC"));
    EXPECT_EQ(title(), "Kestrane 2008.05.05*") << "no project yet, but unsaved all the same";
    ui.answer(path("blink.Prj"));
    choose("SaveAs1");
    EXPECT_EQ(title(), named);
    EXPECT_FALSE(window->isWindowModified());

    const QString elsewhere = QDir(program.dir.path()).filePath("elsewhere") + QDir::separator();
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    auto* target = control<QLineEdit>(*window, "Target");
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"processor", [&] { clickLine(control<QListWidget>(*window, "MicroBox"), 1); }},
        {"fuse option", [&] { clickLine(control<QListWidget>(*window, "FuseBox"), 0); }},
        {"drop-down list", [&] { pressKey(control(*window, "FormatBox"), Qt::Key_Down); }},
        {"port menu", [&] { chooseMenuEntry(*window, "Comm31"); }},
        {"switch", [&] { click(control(*window, "ProgWEEProm")); }},
        {"fuse write tick", [&] { click(control(*window, "WrHFuse")); }},
        {"typing the main file", [&] { QTest::keyClicks(target, "x"); }},
        {"the main file's directory",
         [&] {
             ui.answer(elsewhere + target->text() + ".c");
             doubleClick(target);
         }},
        {"C file",
         [&] {
             ui.answer(QStringLiteral("/src/uart.c"));
             press(*window, "AddCBut");
         }},
        {"assembler file",
         [&] {
             ui.answer(QStringLiteral("/src/isr.s"));
             press(*window, "AddAsmBut");
         }},
        {"removed C file", [&] { press(*window, "DelCBut"); }},
        {"include directory", [&] { press(*window, "SpeedButton2"); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        change();
        EXPECT_TRUE(window->isWindowModified());
        EXPECT_EQ(title(), changed);
        EXPECT_TRUE(choose("Save1"));
        EXPECT_EQ(title(), named);
    }

    // The makefile doesn't belong to the project; a change undone is none.
    press(*window, "BitBtn1");
    click(control(*window, "ProgECC"));
    click(control(*window, "ProgECC"));
    EXPECT_EQ(title(), named);

    // Loading another project, or the same one, clears the mark; New names the copy.
    click(control(*window, "ProgECC"));
    ui.answer(path("blink.Prj"));
    choose("Load1");
    EXPECT_EQ(title(), named);
    click(control(*window, "ProgECC"));
    ui.answer(path("copy"));
    choose("New1");
    EXPECT_EQ(title(), QString::fromUtf8("copy.Prj \u2014 Kestrane 2008.05.05"));
}

// A history entry loads the project it names, as Load does once the name is confirmed.
TEST_F(ProjectWindow, HistoryEntryLoadsItsProject)
{
    open();
    auto* target = control<QLineEdit>(*window, "Target");
    target->setText("first");
    ui.answer(path("first.Prj"));
    choose("SaveAs1");
    target->setText("second");
    ui.answer(path("second.Prj"));
    choose("SaveAs1");
    const std::size_t dialogsShown = ui.dialogs.size();

    recentProjectEntries(*window)[1]->trigger();
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
    EXPECT_EQ(ui.dialogs.size(), dialogsShown);
    EXPECT_EQ(target->text(), "first");
    EXPECT_EQ(projectFile(), path("first.Prj"));
    EXPECT_EQ(pastProjects(*window), QStringList({path("first.Prj"), path("second.Prj")}));
    EXPECT_EQ(historyCaptions(*window).first(), "0) " + path("first.Prj"));

    // Both dialogs now offer the project the entry loaded.
    choose("Load1"); // cancelled
    EXPECT_EQ(ui.dialogs.back().fileName, path("first.Prj"));
    choose("SaveAs1"); // cancelled
    EXPECT_EQ(ui.dialogs.back().fileName, path("first.Prj"));
}

// Empty slots, at the end or between two projects, get no entry; the entries are numbered as shown
// and each loads the project it names.
TEST_F(ProjectWindow, RecentProjectsShowNoEmptySlots)
{
    program.write("a.Prj", "[Settings]\nTarget=a\n");
    program.write("c.Prj", "[Settings]\nTarget=c\n");
    program.write("History.Lst",
                  "[Past Projects]\n0=" + path("a.Prj").toUtf8() + "\n1=\n2=" + path("c.Prj").toUtf8() + "\n");
    open();
    EXPECT_EQ(historyCaptions(*window), QStringList({"0) " + path("a.Prj"), "1) " + path("c.Prj")}));

    recentProjectEntries(*window)[1]->trigger();
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
    EXPECT_TRUE(ui.dialogs.empty());
    EXPECT_EQ(control<QLineEdit>(*window, "Target")->text(), "c");
    EXPECT_EQ(historyCaptions(*window), QStringList({"0) " + path("c.Prj"), "1) " + path("a.Prj")}));
}

} // namespace

// A project names its processor, so a description added later that sorts before it changes
// nothing: neither for the project nor for the window's state kept in Settings.ini.
TEST_F(ProjectWindow, ProcessorSurvivesADescriptionThatSortsEarlier)
{
    open();
    clickLine(control<QListWidget>(*window, "MicroBox"), 1);
    const QString project = path("beta.Prj");
    ui.answer(project);
    ASSERT_TRUE(choose("SaveAs1"));
    ASSERT_TRUE(window->close());
    window.reset();

    program.write("aardvark.dat", tinyDescription("aardvark"));
    open();
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
    auto* microBox = control<QListWidget>(*window, "MicroBox");
    ASSERT_EQ(linesOf(microBox), QStringList({"aardvark", "alpha", "beta"}));
    EXPECT_EQ(microBox->currentItem()->text(), "beta");
    clickLine(microBox, 0);
    ui.answer(project);
    EXPECT_TRUE(choose("Load1"));
    EXPECT_EQ(microBox->currentItem()->text(), "beta");
    EXPECT_EQ(control<QPlainTextEdit>(*window, "DatVersion")->toPlainText(), "beta 1.0");
    EXPECT_EQ(control<QLineEdit>(*window, "HighFuse")->text(), "255");
}

// A name the list lacks is reported, and the load goes on as for a position that names no entry.
TEST_F(ProjectWindow, ProcessorNameTheListLacks)
{
    program.write("gone.Prj", "[Settings]\nMicroBox=1\nMicroName=gamma\nTarget=kept\n[Fuses]\n1=7\n");
    open();
    ui.answer(path("gone.Prj"));
    EXPECT_FALSE(choose("Load1"));
    EXPECT_EQ(ui.errors,
              QStringList{"Project " + QDir::toNativeSeparators(path("gone.Prj"))
                          + " names the processor \"gamma\", which has no description in "
                          + QDir::toNativeSeparators(program.path()) + "; the first processor is selected."});
    EXPECT_EQ(control<QListWidget>(*window, "MicroBox")->currentRow(), 0);
    EXPECT_EQ(control<QLineEdit>(*window, "Target")->text(), "kept");
    EXPECT_EQ(control<QLineEdit>(*window, "LowFuse")->text(), "7");
    EXPECT_EQ(pastProjects(*window).first(), path("gone.Prj"));
}

// A file from before the processor's name, the include directories and F_CPU were stored loads
// as it did: the position chooses, the include directories stay, F_CPU comes from the fuses.
TEST_F(ProjectWindow, OlderProjectFileLoadsAsBefore)
{
    program.write("old.Prj", "[Settings]\nMicroBox=1\nTarget=old\nCCode 0=uart\n");
    open();
    auto* includeDirs = control<QListWidget>(*window, "EDirBox");
    includeDirs->addItem("/opt/include");
    auto* cpuFrequency = control<QLineEdit>(*window, "FCpuEdit");
    typeText(cpuFrequency, "20000000");

    ui.answer(path("old.Prj"));
    EXPECT_TRUE(choose("Load1"));
    EXPECT_EQ(control<QListWidget>(*window, "MicroBox")->currentItem()->text(), "beta");
    EXPECT_EQ(linesOf(includeDirs), QStringList{"/opt/include"});
    EXPECT_EQ(cpuFrequency->text(), "");

    // Once saved, the file holds them, and an emptied list comes back empty.
    includeDirs->clear();
    EXPECT_TRUE(choose("Save1"));
    includeDirs->addItem("/elsewhere");
    ui.answer(path("old.Prj"));
    EXPECT_TRUE(choose("Load1"));
    EXPECT_EQ(includeDirs->count(), 0);
    EXPECT_TRUE(readFile(path("old.Prj")).contains("MicroName=beta\n"));
}
