#pragma once

// A window over a program directory with two small processor descriptions, and a readable
// snapshot of everything a project file holds.
#include "common/addedkeys.h"
#include "common/programdir.h"
#include "common/userinput.h"

#include "app/directorybrowser.h"
#include "project/choices.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>

#include <algorithm>
#include <deque>
#include <optional>
#include <utility>

inline QByteArray tinyDescription(const QByteArray& name)
{
    return "[Version]\nx=" + name + " 1.0\n[Micro]\nName=" + name + "\n[FuseCount]\nCount=0\n";
}

// A description whose one option, always shown, sets every fuse byte: high 0xD9, low 0xE1,
// boot 0x3F, ext 0xFD.
inline QByteArray descriptionSettingEveryByte(const QByteArray& name)
{
    return "[Version]\nx=" + name + " 1.0\n[Micro]\nName=" + name
           + "\n[FuseCount]\nCount=1\n"
             "[Fuse 0]\nS=Set every byte\nClickFuseH=11011001\nClickFuseL=11100001\nClickFuseB=00111111\n"
             "ClickFuseE=11111101\n";
}

inline const char* const ProjectCheckBoxes[] = {"ProgWFlash",
                                                "ProgWEEProm",
                                                "ProgNoReset",
                                                "ProgECC",
                                                "ProgAVer",
                                                "ProgIVerbos",
                                                "WrLFuse",
                                                "WrHFuse",
                                                "WrEFuse",
                                                "WrBFuse"};
inline const char* const DropDownLists[] = {"OptimizeBox", "CStdBox", "FormatBox", "PortBox", "ProgrammerBox"};

// A whole project as a Windows program writes it: its code page, CR LF. Its texts read as "Zähler",
// "Müller–Treiber" and "µs".
inline QByteArray projectFromWindows(const QByteArray& targetDirectory)
{
    return "[Settings]\r\nMicroBox=1\r\nFormat=1\r\nOptimize=2\r\nCStd=0\r\nProgrammer=11\r\nPort=4\r\n"
           "Target=Z\xE4hler\r\nTargDir="
           + targetDirectory
           + "\r\n"
             "CCode 0=Z\xE4hler\r\nCCode 1=M\xFCller\x96Treiber\r\nACode 0=\xB5s\r\n"
             "[Prog]\r\nProg_Flash=1\r\nProg_EEProm=0\r\nRun_After_Prog=0\r\n"
             "Enable_Cycle_Counter=0\r\nDisable_Auto_Verify=0\r\nIncreace_Verbosity=0\r\n"
             "[Fuses]\r\nWrite_Low_Fuses=1\r\nWrite_High_Fuses=0\r\nWrite_Extended_Fuses=0\r\n"
             "Write_Boot_Fuses=0\r\n0=217\r\n1=225\r\n2=63\r\n3=253\r\n4=0\r\n";
}

// Where the add dialogs open: TargDir, or LastSrcDir while TargDir is empty. The add is
// cancelled and leaves no trace among the dialogs seen, but it selects the C list's last entry.
inline QString sourceDialogFolder(const TForm1& w, ScriptedUi& ui)
{
    const std::deque<std::optional<QString>> answers = std::exchange(ui.answers, {});
    press(w, "AddCBut");
    const QString folder = ui.dialogs.back().initialDirectory;
    ui.dialogs.pop_back();
    ui.answers = answers;
    return folder;
}

// The recent-project entries: those of the Project menu between its four commands and the
// separator before "&Quit".
inline QList<QAction*> recentProjectEntries(const TForm1& w)
{
    QList<QAction*> entries = control<QMenu>(w, "Project1")->actions().mid(4);
    while (!entries.isEmpty() && (entries.back()->isSeparator() || entries.back()->objectName() == "Quit1"))
        entries.removeLast();
    return entries;
}

inline QStringList historyCaptions(const TForm1& w)
{
    QStringList captions;
    for (const QAction* entry : recentProjectEntries(w))
        captions << entry->text();
    return captions;
}

// The recent projects as their entries name them, most recent first.
inline QStringList pastProjects(const TForm1& w)
{
    QStringList entries;
    for (const QString& caption : historyCaptions(w))
        entries << caption.mid(QStringLiteral("0) ").size()).replace(QStringLiteral("&&"), QStringLiteral("&"));
    return entries;
}

class ProjectWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        program.write("alpha.dat", tinyDescription("alpha"));
        program.write("beta.dat", descriptionSettingEveryByte("beta"));
    }

    void open() { window = program.openWindow(ui); }

    // What a project file holds, one "name=value" line each, so that a difference reads plainly.
    QStringList projectState()
    {
        const auto index = [this](const char* name) {
            return QString::number(control<QComboBox>(*window, name)->currentIndex());
        };
        // The position a project stores for the port: that of a fixed entry, else -1.
        const QString portName = control<QComboBox>(*window, "PortBox")->currentText();
        const auto fixed =
            std::find(kestrane::PortChoices.begin(), kestrane::PortChoices.end(), portName.toStdString());
        const int port =
            fixed == kestrane::PortChoices.end() ? -1 : static_cast<int>(fixed - kestrane::PortChoices.begin());
        QStringList state;
        state << "MicroBox=" + QString::number(control<QListWidget>(*window, "MicroBox")->currentRow())
              << "Format=" + index("FormatBox") << "Optimize=" + index("OptimizeBox") << "CStd=" + index("CStdBox")
              << "Programmer=" + index("ProgrammerBox") << "Port=" + QString::number(port)
              << "Target=" + control<QLineEdit>(*window, "Target")->text() << "TargDir=" + sourceDialogFolder();
        for (const char* name : ProjectCheckBoxes)
            state << QString::fromLatin1(name) + "=" + (control<QCheckBox>(*window, name)->isChecked() ? "1" : "0");
        for (const char* name : {"HighFuse", "LowFuse", "BootFuse", "ExtFuse"})
            state << QString::fromLatin1(name) + "=" + control<QLineEdit>(*window, name)->text();
        state << "CCodeBox=" + linesOf(control<QListWidget>(*window, "CCodeBox")).join('|')
              << "ACodeBox=" + linesOf(control<QListWidget>(*window, "ACodeBox")).join('|')
              << "ProgrammerName=" + control<QComboBox>(*window, "ProgrammerBox")->currentData().toString()
              << "PortName=" + control<QComboBox>(*window, "PortBox")->currentText()
              << "Baud=" + control<QLineEdit>(*window, "ProgBaud")->text()
              << "BitClock=" + control<QLineEdit>(*window, "ProgBitClock")->text()
              << "F_CPU=" + control<QLineEdit>(*window, "FCpuEdit")->text()
              << "EDirBox=" + linesOf(control<QListWidget>(*window, "EDirBox")).join('|');
        return state;
    }

    QString sourceDialogFolder() { return ::sourceDialogFolder(*window, ui); }

    // The project file the window names: the title shows its name, and the open dialog offers it.
    QString projectFile()
    {
        const qsizetype dialogs = static_cast<qsizetype>(ui.dialogs.size());
        const std::deque<std::optional<QString>> answers = std::exchange(ui.answers, {});
        chooseMenuEntry(*window, "Load1");
        const QString offered = ui.dialogs.back().fileName;
        ui.dialogs.resize(static_cast<std::size_t>(dialogs));
        ui.answers = answers;
        return offered;
    }

    // The state of the window as a user leaves it after changing every project control.
    void changeEverything()
    {
        clickLine(control<QListWidget>(*window, "MicroBox"), 1);
        control<QComboBox>(*window, "FormatBox")->setCurrentIndex(2);
        control<QComboBox>(*window, "OptimizeBox")->setCurrentIndex(4);
        control<QComboBox>(*window, "CStdBox")->setCurrentIndex(3);
        auto* programmers = control<QComboBox>(*window, "ProgrammerBox");
        programmers->setCurrentIndex(programmers->findData(QStringLiteral("usbasp")));
        typeInto(control<QComboBox>(*window, "PortBox"), QStringLiteral("/dev/ttyACM0"));
        typeInto(control(*window, "ProgBaud"), QStringLiteral("115200"));
        typeInto(control(*window, "ProgBitClock"), QStringLiteral("125kHz"));
        ui.answer(path("blink.c")); // the main C file: Target and TargDir
        doubleClick(control(*window, "Target"));
        for (const char* name : ProjectCheckBoxes)
            click(control(*window, name));
        clickLine(control<QListWidget>(*window, "FuseBox"), 0);
        for (const char* file : {"/src/uart.c", "/src/timer.c"}) {
            ui.answer(QString::fromLatin1(file));
            press(*window, "AddCBut");
        }
        ui.answer(QStringLiteral("/src/isr.s"));
        press(*window, "AddAsmBut");
        control<DirectoryBrowser>(*window, "DirectoryListBox1")->setCurrentDirectory(program.dir.path());
        press(*window, "SpeedButton2");
        typeText(control(*window, "FCpuEdit"), QStringLiteral("16000000"));
    }

    // The project menu's command, as the user chooses it; true when it showed no error.
    bool choose(const char* entry)
    {
        const qsizetype errors = ui.errors.size();
        chooseMenuEntry(*window, entry);
        return ui.errors.size() == errors;
    }

    QString path(const QString& name) const { return program.path() + name; }

    ProgramDir program;
    ScriptedUi ui;
    std::unique_ptr<TForm1> window;
};
