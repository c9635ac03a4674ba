// The "&Board" menu: one click sets the project up for a board, as an unsaved change; mistakes in
// the presets' files are reported once, and the other boards stay.
#include "projectfixture.h"

#include "common/files.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

namespace {

class BoardMenu : public ProjectWindow {
protected:
    void SetUp() override
    {
        ProjectWindow::SetUp();
        program.write("ATmega328P.dat", tinyDescription("ATmega328P"));
        program.write("Boards.ini",
                      "[Uno]\nProcessor=atmega328p\nF_CPU=16000000\nProgrammer=arduino\nBaud=115200\n"
                      "Port=/dev/ttyACM0\nlfuse=0xFF\nhfuse=0xDE\nefuse=0xFD\nlock=0x0F\n"
                      "[Arduino as ISP]\nProgrammer=stk500v1\nBaud=19200\n"
                      "[Tiny & co]\nProcessor=ATtiny85\nProgrammer=usbasp\nPort=usb\n");
    }

    QStringList boardEntries() const
    {
        QStringList names;
        for (const QAction* entry : control<QMenu>(*window, "BoardMenu")->actions())
            names << entry->text();
        return names;
    }

    void chooseBoard(const QString& entry)
    {
        for (QAction* action : control<QMenu>(*window, "BoardMenu")->actions())
            if (action->text() == entry)
                action->trigger();
    }

    QString userBoardsFile() const
    {
        return QProcessEnvironment::systemEnvironment().value("XDG_CONFIG_HOME") + "/kestrane/Boards.ini";
    }
};

TEST_F(BoardMenu, ABoardSetsUpTheProjectAsAnUnsavedChange)
{
    open();
    ASSERT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
    EXPECT_EQ(boardEntries(), QStringList({"Uno", "Arduino as ISP", "Tiny && co"}));
    for (const char* name : {"WrLFuse", "WrHFuse", "WrEFuse", "WrBFuse"})
        click(control(*window, name));
    ui.answer(path("uno.Prj"));
    ASSERT_TRUE(choose("SaveAs1"));

    chooseBoard("Uno");
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
    EXPECT_EQ(control<QListWidget>(*window, "MicroBox")->currentItem()->text(), "ATmega328P");
    EXPECT_EQ(control<QPlainTextEdit>(*window, "DatVersion")->toPlainText(), "ATmega328P 1.0");
    EXPECT_EQ(control<QLineEdit>(*window, "FCpuEdit")->text(), "16000000");
    EXPECT_EQ(control<QComboBox>(*window, "ProgrammerBox")->currentData().toString(), "arduino");
    EXPECT_EQ(control<QLineEdit>(*window, "ProgBaud")->text(), "115200");
    EXPECT_EQ(control<QComboBox>(*window, "PortBox")->currentText(), "/dev/ttyACM0");
    for (const auto& [name, value] :
         {std::pair{"LowFuse", "255"}, {"HighFuse", "222"}, {"ExtFuse", "253"}, {"BootFuse", "15"}})
        EXPECT_EQ(control<QLineEdit>(*window, name)->text(), value) << name;
    for (const char* name : {"WrLFuse", "WrHFuse", "WrEFuse", "WrBFuse"})
        EXPECT_FALSE(control<QCheckBox>(*window, name)->isChecked()) << name << ": nothing reaches the fuses unasked";
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_FALSE(readFile(path("uno.Prj")).contains("ProgrammerName=arduino")) << "not saved before Save";

    // A programmer board changes the programmer and its speed, and leaves the chip and its port.
    chooseBoard("Arduino as ISP");
    EXPECT_EQ(control<QListWidget>(*window, "MicroBox")->currentItem()->text(), "ATmega328P");
    EXPECT_EQ(control<QComboBox>(*window, "ProgrammerBox")->currentData().toString(), "stk500v1");
    EXPECT_EQ(control<QLineEdit>(*window, "ProgBaud")->text(), "19200");
    EXPECT_EQ(control<QComboBox>(*window, "PortBox")->currentText(), "/dev/ttyACM0");
    ASSERT_TRUE(choose("Save1"));
    EXPECT_TRUE(readFile(path("uno.Prj")).contains("ProgrammerName=stk500v1"));
}

// A board whose chip has no description changes nothing and says why.
TEST_F(BoardMenu, ABoardForAChipTheListLacks)
{
    open();
    const QStringList before = projectState();
    chooseBoard("Tiny && co");
    ASSERT_EQ(ui.errors.size(), 1);
    EXPECT_TRUE(ui.errors[0].contains("ATtiny85")) << ui.errors[0].toStdString();
    EXPECT_EQ(projectState(), before);
    EXPECT_FALSE(window->isWindowModified());
}

// The shipped file's and the user's mistakes come in one error at the start; the good boards are
// listed, the user's own after the shipped ones.
TEST_F(BoardMenu, MistakesInThePresetFilesAreReportedOnce)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(userBoardsFile()).path()));
    writeFile(userBoardsFile(), "[Mine]\nProgrammer=usbtiny\n[Uno]\nProgrammer=arduino\nBaud=57600\nlfuse=0x1FF\n");
    program.write("Boards.ini", "[Uno]\nProcessor=ATmega328P\nProgrammer=arduino\nBaud=115200\n[Broken]\nF_CPU=fast\n");
    open();
    QFile::remove(userBoardsFile());
    ASSERT_EQ(ui.errors.size(), 1) << ui.errors.join('\n').toStdString();
    EXPECT_TRUE(ui.errors[0].contains(QDir::toNativeSeparators(path("Boards.ini")) + " line "))
        << ui.errors[0].toStdString();
    EXPECT_TRUE(ui.errors[0].contains(QDir::toNativeSeparators(userBoardsFile()) + " line "))
        << ui.errors[0].toStdString();
    EXPECT_EQ(boardEntries(), QStringList({"Uno", "Mine"}));

    // A copy of the program without the shipped file starts without an error box; the menu says
    // what is missing, in an entry that does nothing.
    window.reset();
    ui = ScriptedUi();
    QFile::remove(path("Boards.ini"));
    open();
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
    const QList<QAction*> entries = control<QMenu>(*window, "BoardMenu")->actions();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_TRUE(entries[0]->text().contains(QDir::toNativeSeparators(path("Boards.ini"))))
        << entries[0]->text().toStdString();
    EXPECT_FALSE(entries[0]->isEnabled());
}

} // namespace
