// Start-up and shut-down against a program directory of its own: what a first start shows, what
// a restart restores, and what a close writes.
#include "projectfixture.h"

#include "ini/wholefile.h"
#include "project/history.h"
#include "project/project.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include <functional>

namespace {

using StartUp = ProjectWindow;

TEST_F(StartUp, FirstStartWithoutStateFiles)
{
    open();
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
    EXPECT_EQ(linesOf(control<QListWidget>(*window, "MicroBox")), QStringList({"alpha", "beta"}));
    EXPECT_EQ(control<QPlainTextEdit>(*window, "DatVersion")->toPlainText(), "alpha 1.0");
    // A programmer and a port of today; the processor list lacks the Uno's chip, so its first entry.
    EXPECT_EQ(projectState(),
              QStringList({"MicroBox=0",    "Format=0",    "Optimize=0", "CStd=0",        "Programmer=12",
                           "Port=8",        "Target=",     "TargDir=/",  "ProgWFlash=0",  "ProgWEEProm=0",
                           "ProgNoReset=0", "ProgECC=0",   "ProgAVer=0", "ProgIVerbos=0", "WrLFuse=0",
                           "WrHFuse=0",     "WrEFuse=0",   "WrBFuse=0",  "HighFuse=255",  "LowFuse=255",
                           "BootFuse=255",  "ExtFuse=255", "CCodeBox=",  "ACodeBox=",     "ProgrammerName=usbasp",
                           "PortName=usb",  "Baud=",       "BitClock=",  "F_CPU=",        "EDirBox="}));
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_TRUE(historyCaptions(*window).isEmpty());
    EXPECT_TRUE(projectFile().isEmpty());
    EXPECT_FALSE(QFile::exists(path("Settings.ini"))); // reading writes nothing
    ASSERT_TRUE(window->close());
    EXPECT_TRUE(QFile::exists(path("Settings.ini"))) << "kept beside the program";
}

// With the Uno's chip in the list a first start selects it; a start with a Settings.ini that
// names nothing keeps the lists' first entries, as such a file always meant.
TEST_F(StartUp, FirstStartSelectsTheUnosChip)
{
    program.write("ATmega328P.dat", tinyDescription("ATmega328P"));
    open();
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
    auto* micro = control<QListWidget>(*window, "MicroBox");
    ASSERT_NE(micro->currentItem(), nullptr);
    EXPECT_EQ(micro->currentItem()->text(), "ATmega328P");
    EXPECT_EQ(control<QPlainTextEdit>(*window, "DatVersion")->toPlainText(), "ATmega328P 1.0");
    window.reset();

    program.write("Settings.ini", "[Settings]\nFormat=1\n");
    open();
    EXPECT_EQ(control<QListWidget>(*window, "MicroBox")->currentRow(), 0);
    EXPECT_EQ(control<QComboBox>(*window, "ProgrammerBox")->currentData().toString(), "alf");
    EXPECT_EQ(control<QComboBox>(*window, "PortBox")->currentText(), "lpt1");
}

// The first processor only stands in until the settings name theirs: a first description that
// cannot be read stops nothing when it is not the one wanted, and is reported when it is.
TEST_F(StartUp, AnUnreadableFirstDescriptionMattersOnlyWhenItIsWanted)
{
    QFile alpha(path("alpha.dat"));
    ASSERT_TRUE(alpha.resize(kestrane::MaxReadableFileSize + 1));
    program.write("Settings.ini", "[Settings]\nMicroBox=1\nTarget=kept\n");
    open();
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
    EXPECT_EQ(control<QListWidget>(*window, "MicroBox")->currentRow(), 1);
    EXPECT_EQ(control<QPlainTextEdit>(*window, "DatVersion")->toPlainText(), "beta 1.0");
    EXPECT_EQ(control<QLineEdit>(*window, "Target")->text(), "kept");
    window.reset();

    program.write("Settings.ini", "[Settings]\nMicroBox=0\n");
    ui = ScriptedUi();
    open();
    ASSERT_EQ(ui.errors.size(), 1);
    EXPECT_TRUE(ui.errors[0].contains(QDir::toNativeSeparators(path("alpha.dat")))) << ui.errors[0].toStdString();
}

// With no description the processor cannot load: the rest of the start-up is skipped and the
// window keeps its design state.
TEST_F(StartUp, NoDescriptionFiles)
{
    QFile::remove(path("alpha.dat"));
    QFile::remove(path("beta.dat"));
    program.write("Settings.ini", "[Settings]\nFormat=2\nTarget=never read\n");
    program.write("History.Lst", "[Past Projects]\n0=/p/a.Prj\n");
    open();
    EXPECT_EQ(ui.errors,
              QStringList{"No processor can be loaded: there is no processor description (.dat file) in "
                          + QDir::toNativeSeparators(program.path())});
    EXPECT_EQ(control<QListWidget>(*window, "MicroBox")->count(), 0);
    for (const char* name : DropDownLists)
        EXPECT_EQ(control<QComboBox>(*window, name)->currentIndex(), -1) << name;
    EXPECT_TRUE(control<QCheckBox>(*window, "ProgWFlash")->isChecked());
    EXPECT_EQ(control<QLineEdit>(*window, "Target")->text(), "");
    EXPECT_EQ(control<QLineEdit>(*window, "HighFuse")->text(), "255");
    EXPECT_EQ(control<QLineEdit>(*window, "ExtFuseBin")->text(), "11111111");
    EXPECT_FALSE(control<QPushButton>(*window, "FactoryBut")->isEnabled());
    EXPECT_EQ(control<QLineEdit>(*window, "FCpuEdit")->placeholderText(), "8000000, the fuses fix no clock");
    EXPECT_EQ(control<QPlainTextEdit>(*window, "DatVersion")->toPlainText(), "DatVersion");
    EXPECT_EQ(historyCaptions(*window).first(), "0) /p/a.Prj"); // read, but never moved
}

TEST_F(StartUp, RestartRestoresTheWindow)
{
    program.write("History.Lst", "[Past Projects]\n0=/p/one.Prj\n1=/p/two.Prj\n");
    open();
    EXPECT_EQ(pastProjects(*window), QStringList({"/p/one.Prj", "/p/two.Prj"}));
    EXPECT_EQ(historyCaptions(*window).first(), "0) /p/one.Prj");
    changeEverything();
    const QStringList state = projectState();
    const QString project = path("kept.Prj");
    ui.answer(project);
    choose("SaveAs1");
    ASSERT_TRUE(window->close());
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
    window.reset();

    open();
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
    EXPECT_EQ(projectState(), state);
    EXPECT_EQ(control<QPlainTextEdit>(*window, "DatVersion")->toPlainText(), "beta 1.0");
    EXPECT_EQ(control<QLineEdit>(*window, "LowFuse")->text(), "225");
    EXPECT_EQ(pastProjects(*window), QStringList({project, "/p/one.Prj", "/p/two.Prj"}));
}

// The project open at the close is open again: the title names it, and Save (Ctrl+S) writes to
// it without asking for a name.
TEST_F(StartUp, OpenProjectStaysOpenAcrossARestart)
{
    open();
    const QString project = path("kept.Prj");
    ui.answer(project);
    ASSERT_TRUE(choose("SaveAs1"));
    ASSERT_TRUE(window->close());
    EXPECT_TRUE(readFile(path("Settings.ini")).contains("\nProjectFile=" + project.toUtf8() + "\n"));
    window.reset();

    open();
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
    EXPECT_EQ(window->windowHandle()->title(), QString::fromUtf8("kept.Prj \u2014 Kestrane 2008.05.05"));
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(projectFile(), project);
    click(control(*window, "ProgECC"));
    const std::size_t dialogs = ui.dialogs.size();
    typeKeys(window.get(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(ui.dialogs.size(), dialogs) << "no name asked for";
    EXPECT_TRUE(readFile(project).contains("Enable_Cycle_Counter=1"));
    EXPECT_FALSE(window->isWindowModified());
}

// Changes left unsaved at the close (the window's state is kept all the same) are still marked
// after a restart, and Save puts them into the project.
TEST_F(StartUp, ChangesLeftUnsavedAreMarkedAfterARestart)
{
    open();
    const QString project = path("kept.Prj");
    ui.answer(project);
    ASSERT_TRUE(choose("SaveAs1"));
    click(control(*window, "ProgECC"));
    ui.unsavedAnswer = UiServices::UnsavedChanges::Discard;
    ASSERT_TRUE(window->close());
    window.reset();

    open();
    EXPECT_TRUE(control<QCheckBox>(*window, "ProgECC")->isChecked());
    EXPECT_EQ(window->windowHandle()->title(), QString::fromUtf8("kept.Prj* \u2014 Kestrane 2008.05.05"));
    EXPECT_TRUE(choose("Save1"));
    EXPECT_TRUE(readFile(project).contains("Enable_Cycle_Counter=1"));
}

// A kept project file that is gone, or a Settings.ini from before the key, starts as before:
// no project named, no error.
TEST_F(StartUp, KeptProjectThatIsGoneIsForgotten)
{
    for (const QByteArray& section : {QByteArray("[Window]\nProjectFile=" + path("gone.Prj").toUtf8() + "\n"),
                                      QByteArray("[Window]\nProjectFile=\n"),
                                      QByteArray()}) {
        SCOPED_TRACE(section.toStdString());
        program.write("Settings.ini", "[Settings]\nTarget=main\n" + section);
        open();
        EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
        EXPECT_EQ(window->windowHandle()->title(), "Kestrane 2008.05.05");
        EXPECT_TRUE(projectFile().isEmpty());
        EXPECT_EQ(control<QLineEdit>(*window, "Target")->text(), "main");
        ASSERT_TRUE(window->close());
        EXPECT_FALSE(readFile(path("Settings.ini")).contains("ProjectFile"));
        window.reset();
    }
}

// The window comes back at the size and place it was closed at, and maximised if it was; the
// section the close writes holds the normal frame.
TEST_F(StartUp, WindowComesBackWhereItWasClosed)
{
    open();
    window->setGeometry(100, 120, 1000, 600);
    ASSERT_TRUE(window->close());
    EXPECT_TRUE(
        readFile(path("Settings.ini")).endsWith("[Window]\nLeft=100\nTop=120\nWidth=1000\nHeight=600\nMaximized=0\n"))
        << readFile(path("Settings.ini")).toStdString();
    window.reset();

    open();
    EXPECT_EQ(window->geometry(), QRect(100, 120, 1000, 600));
    window->showMaximized();
    QApplication::processEvents();
    ASSERT_TRUE(window->close());
    EXPECT_TRUE(readFile(path("Settings.ini")).contains("Width=1000\nHeight=600\nMaximized=1\n"));
    window.reset();

    open();
    EXPECT_TRUE(window->isMaximized());
    window->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(window->geometry(), QRect(100, 120, 1000, 600));
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
}

// A place on a screen that is gone comes back on the screen there is; a size larger than the
// screen now comes back no larger.
TEST_F(StartUp, StoredPlaceOffTheScreenComesBackOnIt)
{
    program.write("Settings.ini", "[Window]\nLeft=5000\nTop=-3000\nWidth=1500\nHeight=900\n");
    open();
    const QRect screen = window->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(window->geometry())) << window->x() << ", " << window->y();
    EXPECT_EQ(window->size(), QSize(1500, 900));
    window.reset();

    program.write("Settings.ini", "[Window]\nLeft=0\nTop=0\nWidth=30000\nHeight=20000\n");
    open();
    EXPECT_LE(window->width(), screen.width());
    EXPECT_LE(window->height(), screen.height());
}

// The history file beside the program is read at start, and a close writes it whole, with the
// project saved meanwhile in front.
TEST_F(StartUp, RecentProjectsGoThroughTheHistoryFile)
{
    program.write("History.Lst", "[Past Projects]\n0=/p/a.Prj\n");
    open();
    ui.answer(path("b.Prj"));
    ASSERT_TRUE(choose("SaveAs1"));
    ASSERT_TRUE(window->close());
    EXPECT_EQ(readFile(path("History.Lst")),
              "[Past Projects]\n0=" + path("b.Prj").toUtf8() + "\n1=/p/a.Prj\n2=\n3=\n4=\n5=\n");
}

// A start reads the window's state, which is no project: the recent projects stay as they were,
// the sixth too, through the start and the close.
TEST_F(StartUp, SixPathsStayThroughAStartAndAClose)
{
    const QByteArray history = "[Past Projects]\n0=P1\n1=P2\n2=P3\n3=P4\n4=P5\n5=P6\n";
    program.write("History.Lst", history);
    program.write("Settings.ini", "[Settings]\nTarget=main\n");
    open();
    EXPECT_EQ(pastProjects(*window), QStringList({"P1", "P2", "P3", "P4", "P5", "P6"}));
    ASSERT_TRUE(window->close());
    EXPECT_EQ(readFile(path("History.Lst")), history);
}

TEST_F(StartUp, StoredDirectoryThatIsGone)
{
    program.write("Settings.ini", "[Settings]\nFormat=1\nTargDir=/no/such/dir/\n[Prog]\nProg_Flash=1\n");
    program.write("History.Lst", "[Past Projects]\n0=/p/a.Prj\n");
    open();
    ASSERT_EQ(ui.errors.size(), 1);
    EXPECT_TRUE(ui.errors[0].contains("/no/such/dir")) << ui.errors[0].toStdString();
    EXPECT_EQ(control<QComboBox>(*window, "FormatBox")->currentIndex(), 1);
    EXPECT_TRUE(control<QCheckBox>(*window, "ProgWFlash")->isChecked());
    EXPECT_EQ(pastProjects(*window).first(), "/p/a.Prj");
}

// History.Lst is written before Settings.ini: when it cannot be written, Settings.ini is not.
TEST_F(StartUp, CloseWritesHistoryThenSettings)
{
    program.write("History.Lst", "[Past Projects]\n0=/p/a.Prj\n");
    open();
    QFile::setPermissions(path("History.Lst"), QFileDevice::ReadOwner | QFileDevice::ReadUser);
    ui.yesNoAnswer = true;
    EXPECT_TRUE(window->close());
    EXPECT_EQ(
        ui.errors,
        QStringList{"Unable to write to " + QDir::toNativeSeparators(path("History.Lst")) + ": the file is read-only"});
    EXPECT_FALSE(QFile::exists(path("Settings.ini")));
    EXPECT_EQ(readFile(path("History.Lst")), "[Past Projects]\n0=/p/a.Prj\n");
}

// A close that cannot store the settings says so and asks; "No" keeps the window, and the next
// close runs the whole close again.
TEST_F(StartUp, CloseThatCannotWriteTheSettings)
{
    const QByteArray previous = "[Settings]\nTarget=before\n";
    program.write("Settings.ini", previous);
    open();
    QFile::setPermissions(path("Settings.ini"), QFileDevice::ReadOwner | QFileDevice::ReadUser);
    control<QLineEdit>(*window, "Target")->setText("after");

    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(ui.errors,
              QStringList{"Unable to write to " + QDir::toNativeSeparators(path("Settings.ini"))
                          + ": the file is read-only"});
    EXPECT_EQ(ui.questions.size(), 1);
    EXPECT_EQ(readFile(path("Settings.ini")), previous);
    EXPECT_TRUE(QFile::exists(path("History.Lst")));

    QFile::remove(path("History.Lst"));
    ui.yesNoAnswer = true;
    EXPECT_TRUE(window->close());
    EXPECT_EQ(ui.errors.size(), 2);
    EXPECT_TRUE(QFile::exists(path("History.Lst")));
    EXPECT_EQ(readFile(path("Settings.ini")), previous);
}

// Settings.ini and History.Lst written on Windows, in its code page and with CR LF: the window shows
// the texts decoded, and a start and close that change nothing leave both files byte for byte.
TEST_F(StartUp, FilesFromWindowsComeBackByteForByte)
{
    const QByteArray settings = projectFromWindows(path("").toUtf8());
    const QByteArray history = "[Past Projects]\r\n0=\r\n1=C:\\M\xFCller\\blink.Prj\r\n2=\r\n3=\r\n4=\r\n5=\r\n";
    program.write("Settings.ini", settings);
    program.write("History.Lst", history);
    open();
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
    EXPECT_EQ(control<QLineEdit>(*window, "Target")->text(), QString::fromUtf8("Z\u00E4hler"));
    EXPECT_EQ(linesOf(control<QListWidget>(*window, "CCodeBox")),
              QStringList({QString::fromUtf8("Z\u00E4hler"), QString::fromUtf8("M\u00FCller\u2013Treiber")}));
    EXPECT_EQ(linesOf(control<QListWidget>(*window, "ACodeBox")), QStringList{QString::fromUtf8("\u00B5s")});
    EXPECT_EQ(historyCaptions(*window), QStringList{QString::fromUtf8("0) C:\\M\u00FCller\\blink.Prj")});

    ASSERT_TRUE(window->close());
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
    EXPECT_EQ(withoutAddedKeys(readFile(path("Settings.ini"))), settings);
    EXPECT_EQ(readFile(path("History.Lst")), history);
}

// When start-up stops before Settings.ini is read into the window, the window shows none of it:
// close asks before writing over it, and the default answer keeps it byte for byte.
TEST_F(StartUp, CloseAsksBeforeWritingOverSettingsThatWereNeverLoaded)
{
    const QByteArray stored = "[Settings]\nMicroBox=1\nFormat=2\n[Fuses]\n1=12\n";
    // version: what DatVersion shows, the first processor's once it loaded before the stop
    const struct {
        const char* why;
        std::function<void()> spoil;
        const char* version;
    } cases[] = {
        {"no description files",
         [&] {
             QFile::remove(path("alpha.dat"));
             QFile::remove(path("beta.dat"));
         },
         "DatVersion"},
        {"a stored processor that selects nothing",
         [&] { program.write("Settings.ini", "[Settings]\nMicroBox=-1\n"); },
         "alpha 1.0"},
        {"a Settings.ini that cannot be read",
         [&] {
             QFile settings(path("Settings.ini"));
             ASSERT_TRUE(settings.resize(kestrane::MaxReadableFileSize + 1));
         },
         "alpha 1.0"},
    };
    for (const auto& c : cases) {
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::string(c.why) + (yes ? ", answered yes" : ", answered no"));
            SetUp(); // the descriptions back
            program.write("Settings.ini", stored);
            c.spoil();
            const QByteArray before = readFile(path("Settings.ini"));
            ui = ScriptedUi();
            open();
            EXPECT_EQ(ui.errors.size(), 1);
            EXPECT_EQ(control<QPlainTextEdit>(*window, "DatVersion")->toPlainText(), c.version);
            ui.yesNoAnswer = yes;
            EXPECT_TRUE(window->close());
            ASSERT_EQ(ui.questions.size(), 1);
            EXPECT_TRUE(ui.questions[0].contains(QDir::toNativeSeparators(path("Settings.ini"))))
                << ui.questions[0].toStdString();
            EXPECT_EQ(readFile(path("Settings.ini")) == before, !yes);
            if (yes) { // the fuse bytes the displays show
                EXPECT_EQ(kestrane::loadProjectFile(path("Settings.ini").toStdString()).avrdude.fuses,
                          (kestrane::FuseBytes{255, 255, 255, 255, 255}));
            }
            EXPECT_EQ(ui.errors.size(), 1);
            window.reset();
        }
    }

    // With no Settings.ini there is nothing to keep.
    QFile::remove(path("Settings.ini"));
    ui = ScriptedUi();
    open();
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(ui.questions.isEmpty());
    EXPECT_TRUE(QFile::exists(path("Settings.ini")));
}

// Each window moves its own projects to the front; at close it replays those moves onto the
// history as the other window left it, so neither window's recent project is lost.
TEST_F(StartUp, TwoWindowsClosingInTurnKeepBothRecentProjects)
{
    program.write("History.Lst", "[Past Projects]\n0=/p/old.Prj\n");
    for (const char* name : {"a.Prj", "b.Prj"})
        program.write(QString::fromLatin1(name), "[Settings]\nFormat=1\n");
    open();
    ScriptedUi otherUi;
    const std::unique_ptr<TForm1> other = program.openWindow(otherUi);
    ui.answer(path("a.Prj"));
    ASSERT_TRUE(choose("Load1"));
    otherUi.answer(path("b.Prj"));
    chooseMenuEntry(*other, "Load1");

    ASSERT_TRUE(window->close());
    ASSERT_TRUE(other->close());
    EXPECT_TRUE(ui.errors.isEmpty() && otherUi.errors.isEmpty())
        << (ui.errors + otherUi.errors).join('\n').toStdString();
    const kestrane::PastProjectList expected{
        path("b.Prj").toStdString(), path("a.Prj").toStdString(), "/p/old.Prj", "", "", ""};
    EXPECT_EQ(kestrane::loadHistoryFile(path("History.Lst").toStdString()), expected);
    EXPECT_FALSE(QFile::exists(path("History.Lst.lock")));
}

} // namespace
