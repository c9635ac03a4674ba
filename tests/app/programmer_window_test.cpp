// The port menu, the Diagram button, the web link and the About dialog.
#include "app/portcombobox.h"
#include "common/fakeavrdude.h"
#include "common/programdir.h"
#include "common/userinput.h"

#include "project/serialports.h"

#include <QAction>
#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QDesktopServices>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QScrollBar>
#include <QTextEdit>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Drives the programmer side of the main window through its widgets, as a user would, and looks at
// what comes out: box texts, labels, the written makefile, and the errors and opened paths that
// the scripted UI records in place of a desktop. Fixture tests start with a window opened on a
// program directory that holds the picture files. Tests that need avrdude or a processor
// description arranged before the window opens build their own objects, and the port list, picture
// and shell tests need no window. Answers that arrive later, such as the port scan and avrdude's
// programmer list, are awaited with a time limit before anything is compared.
class ProgrammerWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The Diagram button reports a picture that is missing instead of opening it, so the files
        // must exist. Their content can be a bare signature because only the path is compared.
        for (const char* picture : {"NA.gif", "SP12.gif", "ISP.gif", "Bootloader.gif"})
            program.write(QString::fromLatin1(picture), "GIF89a");
        window = program.openWindow(ui);
    }

    // Members are destroyed in reverse order, so the window goes first, while the directory and
    // the UI it was opened with still exist. Keep it declared last.
    ProgramDir program;
    ScriptedUi ui;
    std::unique_ptr<TForm1> window;
};

TEST_F(ProgrammerWindow, EachPortMenuItemSelectsItsPortAndShowsNoCheckMark)
{
    // The object names do not spell out the port: Lpt41 selects lpt3 and Lpt42 selects lpt4, so
    // the table pairs them explicitly.
    const struct {
        const char* item;
        int position;
        const char* port;
    } items[] = {
        {"Lpt11", 0, "lpt1"},
        {"Lpt21", 1, "lpt2"},
        {"Lpt41", 2, "lpt3"},
        {"Lpt42", 3, "lpt4"},
        {"Comm11", 4, "com1"},
        {"Comm21", 5, "com2"},
        {"Comm31", 6, "com3"},
        {"Comm41", 7, "com4"},
    };
    auto* portBox = control<QComboBox>(*window, "PortBox");
    for (const auto& entry : items) {
        SCOPED_TRACE(entry.item);
        // Index -1 clears the selection, so each menu entry has to work from no selection as well
        // as from two different rows.
        for (int before : {-1, 0, 7}) {
            portBox->setCurrentIndex(before);
            chooseMenuEntry(*window, entry.item);
            // Checks that a row is really selected: with only the text typed in, the index could
            // be -1 and itemText would be empty. The next check covers the text the box shows.
            EXPECT_EQ(portBox->itemText(portBox->currentIndex()), QString::fromLatin1(entry.port));
            EXPECT_EQ(portBox->currentText(), QString::fromLatin1(entry.port));
        }
        EXPECT_FALSE(control<QAction>(*window, entry.item)->isCheckable());
    }
}

TEST_F(ProgrammerWindow, DiagramOpensThePictureOfTheProgrammersKind)
{
    const struct {
        const char* programmer;
        const char* picture;
    } cases[] = {
        {"sp12", "SP12.gif"},
        {"stk200", "NA.gif"},
        {"alf", "NA.gif"},
        {"", "NA.gif"},
        {"stk500", "ISP.gif"},
        {"usbasp", "ISP.gif"},
        {"linuxspi", "ISP.gif"},
        {"arduino", "Bootloader.gif"},
        {"urclock", "Bootloader.gif"},
    };
    auto* programmerBox = control<QComboBox>(*window, "ProgrammerBox");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.programmer);
        // findData gives -1 for an id the box lacks, and setCurrentIndex(-1) then selects nothing
        // without failing. A misspelt id here would therefore be tested as no programmer at all.
        programmerBox->setCurrentIndex(programmerBox->findData(QString::fromLatin1(c.programmer)));
        // The list grows with each opening, so it is emptied to compare the result of a single
        // press.
        ui.opened.clear();
        press(*window, "BitBtn2");
        // The name is appended directly, which relies on path() ending in a separator.
        EXPECT_EQ(ui.opened, QStringList{program.path() + QString::fromLatin1(c.picture)});
    }
}

// Entries avrdude does not know stay where they are, marked; the others look as ever.
TEST(AvrdudeProgrammers, MarkTheEntriesTheInstalledAvrdudeLacks)
{
    ProgramDir program;
    ScriptedUi ui;
    // Has to exist before the window opens, because the window asks for avrdude's programmers by
    // itself. Declared earlier, it also outlives the window.
    const AvrdudeOnPath avrdude(QStringList{"stk500", "usbasp", "arduino"});
    const auto window = program.openWindow(ui);
    auto* programmerBox = control<QComboBox>(*window, "ProgrammerBox");
    // The answer comes from a worker soon after the window shows: the first entry gets its mark.
    ASSERT_TRUE(QTest::qWaitFor([&] { return programmerBox->itemText(0).endsWith(" (unknown to avrdude)"); }, 20000));

    // Three known ids still leave 33 entries: the unknown ones are marked, not removed.
    ASSERT_EQ(programmerBox->count(), 33);
    for (int i = 0; i < programmerBox->count(); ++i) {
        const QString id = programmerBox->itemData(i).toString();
        SCOPED_TRACE(id.toStdString());
        const bool known = id == "stk500" || id == "usbasp" || id == "arduino";
        EXPECT_EQ(programmerBox->itemText(i).endsWith(" (unknown to avrdude)"), !known);
        // A role that was never set reads as an empty string, so a known entry must carry no
        // tooltip.
        EXPECT_EQ(programmerBox->itemData(i, Qt::ToolTipRole).toString(),
                  known ? QString() : QStringLiteral("Not known to the installed avrdude"));
    }
    // Project files can name a programmer by its position, so marking entries must not shift them.
    EXPECT_EQ(programmerBox->itemData(12).toString(), "usbasp");
    // isHidden reports the label's own state. isVisible would also be false whenever the page
    // holding the label is not the current tab.
    EXPECT_TRUE(control<QLabel>(*window, "AvrdudeHint")->isHidden());
}

TEST(AvrdudeProgrammers, NoneOnThePathMarksNothingAndSaysSo)
{
    ProgramDir program;
    ScriptedUi ui;
    const AvrdudeOnPath noAvrdude;
    const auto window = program.openWindow(ui);
    auto* hint = control<QLabel>(*window, "AvrdudeHint");
    // The hint appearing is the sign that the lookup has finished. Checked earlier, the entries
    // would be unmarked simply because no answer had come yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !hint->isHidden(); }, 20000));

    auto* programmerBox = control<QComboBox>(*window, "ProgrammerBox");
    for (int i = 0; i < programmerBox->count(); ++i)
        EXPECT_FALSE(programmerBox->itemText(i).contains("unknown")) << programmerBox->itemText(i).toStdString();
    EXPECT_TRUE(hint->text().startsWith("avrdude is not on the PATH")) << hint->text().toStdString();
}

TEST_F(ProgrammerWindow, BootloaderProgrammersSayTheyWriteNoFuses)
{
    auto* programmerBox = control<QComboBox>(*window, "ProgrammerBox");
    auto* note = control<QLabel>(*window, "BootloaderNote");
    // Bootloader and other programmers alternate, so the note has to disappear again as well as
    // appear: shown, hidden, shown, hidden.
    for (const char* id : {"arduino", "usbasp", "avr109", "stk500"}) {
        programmerBox->setCurrentIndex(programmerBox->findData(QString::fromLatin1(id)));
        // Wrapping the id in QByteArray compares the characters; comparing two const char* would
        // compare addresses.
        EXPECT_EQ(note->isHidden(), QByteArray(id) != "arduino" && QByteArray(id) != "avr109") << id;
    }
    EXPECT_TRUE(note->text().contains("cannot write fuses or lock bits")) << note->text().toStdString();
}

// The entries in front of "usb": the serial ports' names.
QStringList serialEntries(const QComboBox* portBox)
{
    QStringList names;
    // Gives an empty list when "usb" is missing, since findText then returns -1. The match is
    // exact, so a device such as /dev/ttyUSB0 does not end the loop early.
    for (int i = 0; i < portBox->findText(QStringLiteral("usb")); ++i)
        names << portBox->itemText(i);
    return names;
}

// The names the system gives the serial ports present: each device, then its stable names.
QStringList serialPortsPresent()
{
    QStringList names;
    for (const kestrane::SerialPort& port : kestrane::serialPorts()) {
        // The device goes before its stable names because the tests compare this list with the
        // box's entries in order.
        names << QString::fromStdString(port.device);
        for (const std::string& name : port.stableNames)
            names << QString::fromStdString(name);
    }
    return names;
}

// The serial ports are looked up again whenever the list opens, which it does at once with the
// entries it has, taking in the ports found when the answer comes; what the box shows stays.
TEST_F(ProgrammerWindow, PortListOffersTheSerialPortsPresentWhenItOpens)
{
    auto* portBox = control<PortComboBox>(*window, "PortBox");
    // Lets the window's first lookup finish. Its answer arriving later could replace the made-up
    // port below, and the test would pass without the popup having looked anything up.
    EXPECT_TRUE(QTest::qWaitFor([&] { return serialEntries(portBox) == serialPortsPresent(); }, 5000));
    // A port that is not present makes the list differ from the machine's, even on one without
    // serial ports, so the wait below succeeds only after a fresh lookup.
    portBox->showSerialPorts({{"/dev/ttyUSB-unplugged", {}, {}, {}, {}, {}, {}}});
    typeInto(portBox, QStringLiteral("/dev/ttyS77"));
    portBox->showPopup();
    EXPECT_TRUE(portBox->view()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return serialEntries(portBox) == serialPortsPresent(); }, 5000))
        << serialEntries(portBox).join(' ').toStdString();
    // Replacing the entries under an open list must not close it.
    EXPECT_TRUE(portBox->view()->isVisible());
    portBox->hidePopup();
    EXPECT_EQ(portBox->currentText(), "/dev/ttyS77");
}

// The ports are looked up once the window has been painted, before the list ever opens; a port the
// user chose meanwhile stays shown.
TEST_F(ProgrammerWindow, PortListHoldsTheSerialPortsPresentOnceTheWindowIsShown)
{
    auto* portBox = control<QComboBox>(*window, "PortBox");
    typeInto(portBox, QStringLiteral("/dev/ttyS77"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return serialEntries(portBox) == serialPortsPresent(); }, 5000))
        << serialEntries(portBox).join(' ').toStdString();
    EXPECT_EQ(portBox->currentText(), "/dev/ttyS77");
}

// Today's ports come first, each under its device and its stable names with what it is; the old
// entries follow a separator. A chosen entry shows, and gives as the port, the port's name alone.
// (A box of its own: the window's looks at this machine's ports would replace these.)
TEST(PortList, NamesWhatEachPortIs)
{
    QWidget page;
    auto* portBox = new PortComboBox(&page);
    page.show();
    kestrane::SerialPort uno{"/dev/ttyACM0", "Arduino Uno", "Arduino (www.arduino.cc)", 0x2341, 0x0043, "7583", {}};
    uno.stableNames = {"/dev/serial/by-id/usb-Arduino_Uno_7583-if00"};
    // With neither a description nor ids, this port is expected to be listed by its name alone.
    const kestrane::SerialPort unknown{"/dev/ttyS4", {}, {}, {}, {}, {}, {}};
    portBox->showSerialPorts({uno, unknown});

    QStringList names;
    QStringList shown;
    for (int i = 0; i < portBox->count(); ++i) {
        // An editable box takes itemText from the edit role, which holds the bare name; the
        // display role holds the labelled text painted in the list.
        names << portBox->itemText(i);
        shown << portBox->itemData(i, Qt::DisplayRole).toString();
    }
    // The label joins the description and both ids as four hex digits, so 0x0043 appears as 0043.
    // The maker's name and the serial number are left out.
    const QString unoLabel = QString::fromUtf8(" \u2014 Arduino Uno (2341:0043)");
    EXPECT_EQ(names,
              QStringList({"/dev/ttyACM0",
                           "/dev/serial/by-id/usb-Arduino_Uno_7583-if00",
                           "/dev/ttyS4",
                           "usb",
                           "",
                           "lpt1",
                           "lpt2",
                           "lpt3",
                           "lpt4",
                           "com1",
                           "com2",
                           "com3",
                           "com4"}));
    EXPECT_EQ(shown.mid(0, 4),
              QStringList({"/dev/ttyACM0" + unoLabel,
                           "/dev/serial/by-id/usb-Arduino_Uno_7583-if00" + unoLabel,
                           "/dev/ttyS4",
                           "usb"}));
    // QComboBox has no query for separators; Qt marks such a row with this accessible description.
    EXPECT_EQ(portBox->itemData(4, Qt::AccessibleDescriptionRole).toString(), "separator");

    // Chosen by keys, as a user does.
    portBox->setCurrentIndex(0);
    // Down moves from row 0, the device, to row 1, its stable name. The label must not slip into
    // the edit field on the way.
    pressKey(portBox, Qt::Key_Down);
    EXPECT_EQ(portBox->currentText(), "/dev/serial/by-id/usb-Arduino_Uno_7583-if00");
    EXPECT_EQ(portBox->port(), "/dev/serial/by-id/usb-Arduino_Uno_7583-if00");

    // A new scan keeps what is shown; the fixed entries are found by name.
    portBox->showSerialPorts({unknown});
    // The port shown is no longer among the entries, yet its text stays.
    EXPECT_EQ(portBox->currentText(), "/dev/serial/by-id/usb-Arduino_Uno_7583-if00");
    EXPECT_EQ(serialEntries(portBox), QStringList{"/dev/ttyS4"});
    portBox->selectPort("/dev/ttyS4");
    EXPECT_EQ(portBox->currentIndex(), 0);
    portBox->selectPort("com1");
    EXPECT_EQ(portBox->itemText(portBox->currentIndex()), "com1");
}

// What the user chooses and types reaches avrdude's command line through the makefile.
TEST(ProgrammerChoice, ChosenProgrammerAndTypedPortReachMakeProgram)
{
    if (QStandardPaths::findExecutable("make").isEmpty())
        GTEST_SKIP() << "make is not installed (scripts/setup.sh installs it)";
    ProgramDir program;
    ScriptedUi ui;
    // Written before the window opens: a start without a description reports an error, which would
    // break the check for no errors below.
    program.write("atmega328p.dat", "[Micro]\nName=atmega328p\n[FuseCount]\nCount=0\n");
    // Even when it only prints commands, make needs the files its targets depend on, so there has
    // to be a source for "main".
    program.write("main.c", "int main(void) { return 0; }\n");
    const auto window = program.openWindow(ui);
    control<QLineEdit>(*window, "Target")->setText(QStringLiteral("main"));
    auto* programmerBox = control<QComboBox>(*window, "ProgrammerBox");
    programmerBox->setCurrentIndex(programmerBox->findData(QStringLiteral("usbasp")));
    typeInto(control<QComboBox>(*window, "PortBox"), QStringLiteral("/dev/ttyACM3"));
    press(*window, "BitBtn1");
    // BitBtn1 produces the makefile text and BitBtn3 saves it. The file name is queued before the
    // second press because the dialog takes its answer while the press is handled.
    ui.answer(program.path() + "makefile");
    press(*window, "BitBtn3");
    ASSERT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();

    QProcess make;
    make.setWorkingDirectory(program.path());
    // With -n make prints the commands without running them, so no programmer has to be attached.
    make.start(QStringLiteral("make"), {QStringLiteral("-n"), QStringLiteral("program")});
    ASSERT_TRUE(make.waitForFinished(30000));
    const QString commands = QString::fromLocal8Bit(make.readAllStandardOutput());
    QString avrdudeLine;
    for (const QString& line : commands.split('\n'))
        if (line.startsWith("avrdude "))
            avrdudeLine = line;
    // The surrounding spaces pin whole arguments, so a longer port or programmer name would not
    // match. Without an avrdude line the string is empty and the check fails, printing what make
    // said.
    EXPECT_TRUE(avrdudeLine.contains(" -P /dev/ttyACM3 -c usbasp "))
        << commands.toStdString() << make.readAllStandardError().toStdString();
}

TEST_F(ProgrammerWindow, ClickOnTheSiteLabelOpensItsAddress)
{
    auto* siteLabel = control<QLabel>(*window, "SiteLabel");
    const QString address = siteLabel->text();
    EXPECT_TRUE(address.startsWith(QStringLiteral("https://"))) << address.toStdString();
    click(siteLabel);
    EXPECT_EQ(ui.opened, QStringList{address});
    // The list is not cleared first, so a second opening would show up as a second address.
    QTest::mouseClick(siteLabel, Qt::RightButton);
    EXPECT_EQ(ui.opened, QStringList{address}) << "only the left button opens it";
}

// A desktop that cannot open a thing says so instead of doing nothing, naming what it tried.
TEST_F(ProgrammerWindow, WhatTheDesktopCannotOpenIsReported)
{
    ui.errors.clear(); // the start without a description
    ui.desktopCanOpen = false;
    press(*window, "BitBtn2");
    click(control(*window, "SiteLabel"));
    const QString noProgram =
        QStringLiteral(": the desktop has no program to open it (on Linux, xdg-open from xdg-utils)");
    EXPECT_EQ(ui.errors,
              QStringList({"Cannot open " + program.path() + "NA.gif" + noProgram,
                           "Cannot open " + control<QLabel>(*window, "SiteLabel")->text() + noProgram}));

    // A picture that is not there is not handed over at all.
    ui.errors.clear();
    ui.opened.clear();
    // Presence is checked before the hand-over: the error now gives the system's reason, although
    // the desktop is still set to refuse, and nothing is recorded as opened.
    QFile::remove(program.path() + "NA.gif");
    press(*window, "BitBtn2");
    EXPECT_EQ(ui.errors, QStringList{"Cannot open " + program.path() + "NA.gif: No such file or directory"});
    EXPECT_TRUE(ui.opened.isEmpty());
}

TEST_F(ProgrammerWindow, AboutShowsOneDialogHoweverOftenChosen)
{
    chooseMenuEntry(*window, "About1");
    auto* about = control<QDialog>(*window, "AboutForm");
    EXPECT_TRUE(about->isVisible());
    // A modal dialog would block the menu that is chosen again below.
    EXPECT_FALSE(about->isModal());
    auto* text = control<QTextEdit>(*about, "RichEdit1");
    // Serves as a marker: a dialog built anew or refilled when shown would lose this text.
    text->setPlainText(QStringLiteral("typed by the user"));

    chooseMenuEntry(*window, "About1");
    chooseMenuEntry(*window, "About1");
    EXPECT_EQ(window->findChildren<QDialog*>(QStringLiteral("AboutForm")).size(), 1);
    EXPECT_TRUE(about->isVisible());

    about->close();
    EXPECT_FALSE(about->isVisible());
    EXPECT_EQ(window->findChildren<QDialog*>(QStringLiteral("AboutForm")).size(), 1) << "closing hides the dialog";
    chooseMenuEntry(*window, "About1");
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(text->toPlainText(), QStringLiteral("typed by the user")) << "shown again as it was left";
    about->close();
}

TEST_F(ProgrammerWindow, AboutDialogLooksAsDesigned)
{
    auto* about = control<QDialog>(*window, "AboutForm");
    EXPECT_FALSE(about->isVisible()) << "created hidden";
    auto* richEdit = control<QTextEdit>(*about, "RichEdit1");
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About Kestrane"));
    EXPECT_EQ(about->size(), QSize(418, 279));
    EXPECT_EQ(about->minimumSize(), about->maximumSize()) << "fixed border";
    EXPECT_FALSE(richEdit->isReadOnly());
    EXPECT_EQ(richEdit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    const QString text = richEdit->toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("5 March 2008"))) << text.toStdString();
    // Each search starts where the previous part was found, which enforces the order. A missing
    // part gives -1, fails, and leaves the position alone, so the parts after it are still judged
    // fairly.
    qsizetype at = 0;
    for (const char* part : {"General.",
                             "Kestrane",
                             "AVR-GCC",
                             "The user creates a project and selects the relevant options.",
                             "The project is saved in a project file.",
                             "This releace.",
                             "Kestrane 2008.05.05",
                             "Kestrane 2008.04.18",
                             "Kestrane 2004.0.2",
                             "Kestrane 2004.0.1",
                             "Written by"}) {
        const qsizetype found = text.indexOf(QString::fromLatin1(part), at);
        EXPECT_GE(found, at) << part << " missing or out of order";
        if (found >= 0)
            at = found;
    }
}

TEST(DiagramPictures, AreGifImagesShippedWithTheSources)
{
    for (const char* name : {"NA.gif", "SP12.gif", "ISP.gif", "Bootloader.gif"}) {
        SCOPED_TRACE(name);
        const QString path = QStringLiteral(KESTRANE_SOURCE_DIR "/resources/") + QString::fromLatin1(name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Both GIF versions, 87a and 89a, begin with these four characters.
        EXPECT_TRUE(file.read(6).startsWith("GIF8"));
        const QImage image(path);
        if (!image.isNull()) { // when Qt's GIF reader is installed
            EXPECT_GE(image.width(), 300);
        }
    }
}

// Records what the desktop would be asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls its handler by name, so this must remain a slot known to the
    // meta-object system, which is why the class needs Q_OBJECT and the moc include at the end.
    void open(const QUrl& url) { urls << url; }
};

TEST(DesktopShell, HandsFilesOverAsFileUrlsAndAddressesAsTheyAre)
{
    UrlRecorder recorder;
    for (const char* scheme : {"file", "https"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");
    DesktopUiServices shell;
    EXPECT_TRUE(shell.openWithShell(QStringLiteral("/opt/kestrane/SP12.gif")));
    EXPECT_TRUE(shell.openWithShell(QStringLiteral("https://kestrane.example.org/")));
    EXPECT_TRUE(shell.openWithShell(QStringLiteral("NA.gif")));
    // The recorder is a local object, so the handlers are removed before it goes. Doing it ahead
    // of the ASSERT means a failure there cannot leave them registered.
    for (const char* scheme : {"file", "https"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));

    ASSERT_EQ(recorder.urls.size(), 3);
    EXPECT_EQ(recorder.urls[0], QUrl::fromLocalFile(QStringLiteral("/opt/kestrane/SP12.gif")));
    EXPECT_EQ(recorder.urls[1], QUrl(QStringLiteral("https://kestrane.example.org/")));
    // A relative name is expected to be resolved against the current directory, not taken as an
    // address without a scheme.
    EXPECT_EQ(recorder.urls[2], QUrl::fromLocalFile(QDir::current().absoluteFilePath(QStringLiteral("NA.gif"))));
}

} // namespace

#include "programmer_window_test.moc"
