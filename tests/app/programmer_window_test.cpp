// The port menu, the Diagram button, the web link and the About dialog.
#include "common/fakeavrdude.h"
#include "common/programdir.h"
#include "common/userinput.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDesktopServices>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QStandardPaths>
#include <QScrollBar>
#include <QTextEdit>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class ProgrammerWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* picture : {"NA.gif", "SP12.gif", "ISP.gif", "Bootloader.gif"})
            program.write(QString::fromLatin1(picture), "GIF89a");
        window = program.openWindow(ui);
    }

    ProgramDir program;
    ScriptedUi ui;
    std::unique_ptr<TForm1> window;
};

TEST_F(ProgrammerWindow, EachPortMenuItemSelectsItsPortAndShowsNoCheckMark)
{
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
        for (int before : {-1, 0, 7}) {
            portBox->setCurrentIndex(before);
            chooseMenuEntry(*window, entry.item);
            EXPECT_EQ(portBox->currentIndex(), entry.position);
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
        programmerBox->setCurrentIndex(programmerBox->findData(QString::fromLatin1(c.programmer)));
        ui.opened.clear();
        press(*window, "BitBtn2");
        EXPECT_EQ(ui.opened, QStringList{program.path() + QString::fromLatin1(c.picture)});
    }
}

// Entries avrdude does not know stay where they are, marked; the others look as ever.
TEST(AvrdudeProgrammers, MarkTheEntriesTheInstalledAvrdudeLacks)
{
    ProgramDir program;
    ScriptedUi ui;
    const AvrdudeOnPath avrdude(QStringList{"stk500", "usbasp", "arduino"});
    const auto window = program.openWindow(ui);
    auto* programmerBox = control<QComboBox>(*window, "ProgrammerBox");
    // The answer comes from a worker soon after the window shows: the first entry gets its mark.
    ASSERT_TRUE(QTest::qWaitFor([&] { return programmerBox->itemText(0).endsWith(" (unknown to avrdude)"); }, 20000));

    ASSERT_EQ(programmerBox->count(), 33);
    for (int i = 0; i < programmerBox->count(); ++i) {
        const QString id = programmerBox->itemData(i).toString();
        SCOPED_TRACE(id.toStdString());
        const bool known = id == "stk500" || id == "usbasp" || id == "arduino";
        EXPECT_EQ(programmerBox->itemText(i).endsWith(" (unknown to avrdude)"), !known);
        EXPECT_EQ(programmerBox->itemData(i, Qt::ToolTipRole).toString(),
                  known ? QString() : QStringLiteral("Not known to the installed avrdude"));
    }
    EXPECT_EQ(programmerBox->itemData(12).toString(), "usbasp");
    EXPECT_TRUE(control<QLabel>(*window, "AvrdudeHint")->isHidden());
}

TEST(AvrdudeProgrammers, NoneOnThePathMarksNothingAndSaysSo)
{
    ProgramDir program;
    ScriptedUi ui;
    const AvrdudeOnPath noAvrdude;
    const auto window = program.openWindow(ui);
    auto* hint = control<QLabel>(*window, "AvrdudeHint");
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
    for (const char* id : {"arduino", "usbasp", "avr109", "stk500"}) {
        programmerBox->setCurrentIndex(programmerBox->findData(QString::fromLatin1(id)));
        EXPECT_EQ(note->isHidden(), QByteArray(id) != "arduino" && QByteArray(id) != "avr109") << id;
    }
    EXPECT_TRUE(note->text().contains("cannot write fuses or lock bits")) << note->text().toStdString();
}

// The serial ports are looked up again whenever the list opens; what the box shows stays.
TEST_F(ProgrammerWindow, PortListOffersTheSerialPortsPresentWhenItOpens)
{
    auto* portBox = control<QComboBox>(*window, "PortBox");
    portBox->addItem(QStringLiteral("/dev/ttyUSB-unplugged"));
    typeInto(portBox, QStringLiteral("/dev/ttyS77"));
    portBox->showPopup();
    portBox->hidePopup();

    QStringList present;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts())
        present << port.systemLocation();
    QStringList listed;
    for (int i = 9; i < portBox->count(); ++i)
        listed << portBox->itemText(i);
    std::sort(present.begin(), present.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, present);
    EXPECT_EQ(portBox->currentText(), "/dev/ttyS77");
}

// The ports are looked up once the window has been painted, before the list ever opens; a port the
// user chose meanwhile stays shown.
TEST_F(ProgrammerWindow, PortListHoldsTheSerialPortsPresentOnceTheWindowIsShown)
{
    auto* portBox = control<QComboBox>(*window, "PortBox");
    typeInto(portBox, QStringLiteral("/dev/ttyS77"));
    QStringList present;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts())
        present << port.systemLocation();
    std::sort(present.begin(), present.end());
    const auto listed = [portBox] {
        QStringList entries;
        for (int i = 9; i < portBox->count(); ++i)
            entries << portBox->itemText(i);
        std::sort(entries.begin(), entries.end());
        return entries;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return listed() == present; }, 5000)) << listed().join(' ').toStdString();
    EXPECT_EQ(portBox->currentText(), "/dev/ttyS77");
}

// What the user chooses and types reaches avrdude's command line through the makefile.
TEST(ProgrammerChoice, ChosenProgrammerAndTypedPortReachMakeProgram)
{
    if (QStandardPaths::findExecutable("make").isEmpty())
        GTEST_SKIP() << "make is not installed (scripts/setup.sh installs it)";
    ProgramDir program;
    ScriptedUi ui;
    program.write("atmega328p.dat", "[Micro]\nName=atmega328p\n[FuseCount]\nCount=0\n");
    program.write("main.c", "int main(void) { return 0; }\n");
    const auto window = program.openWindow(ui);
    control<QLineEdit>(*window, "Target")->setText(QStringLiteral("main"));
    auto* programmerBox = control<QComboBox>(*window, "ProgrammerBox");
    programmerBox->setCurrentIndex(programmerBox->findData(QStringLiteral("usbasp")));
    typeInto(control<QComboBox>(*window, "PortBox"), QStringLiteral("/dev/ttyACM3"));
    press(*window, "BitBtn1");
    ui.answer(program.path() + "makefile");
    press(*window, "BitBtn3");
    ASSERT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();

    QProcess make;
    make.setWorkingDirectory(program.path());
    make.start(QStringLiteral("make"), {QStringLiteral("-n"), QStringLiteral("program")});
    ASSERT_TRUE(make.waitForFinished(30000));
    const QString commands = QString::fromLocal8Bit(make.readAllStandardOutput());
    QString avrdudeLine;
    for (const QString& line : commands.split('\n'))
        if (line.startsWith("avrdude "))
            avrdudeLine = line;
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
    EXPECT_FALSE(about->isModal());
    auto* text = control<QTextEdit>(*about, "RichEdit1");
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
    for (const char* scheme : {"file", "https"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));

    ASSERT_EQ(recorder.urls.size(), 3);
    EXPECT_EQ(recorder.urls[0], QUrl::fromLocalFile(QStringLiteral("/opt/kestrane/SP12.gif")));
    EXPECT_EQ(recorder.urls[1], QUrl(QStringLiteral("https://kestrane.example.org/")));
    EXPECT_EQ(recorder.urls[2], QUrl::fromLocalFile(QDir::current().absoluteFilePath(QStringLiteral("NA.gif"))));
}

} // namespace

#include "programmer_window_test.moc"
