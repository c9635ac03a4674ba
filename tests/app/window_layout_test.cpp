// The window as built: pages, fixed lists, captions, hints and menus.
#include "common/programdir.h"
#include "common/userinput.h"
#include "project/programmers.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QWindow>

namespace {

QStringList entries(const QComboBox* box)
{
    QStringList result;
    for (int i = 0; i < box->count(); ++i)
        result << box->itemText(i);
    return result;
}

class WindowLayout : public ::testing::Test {
protected:
    QStringList actionTexts(const char* menu) const
    {
        QStringList result;
        for (const QAction* action : control<QMenu>(*window, menu)->actions())
            result << action->text();
        return result;
    }
    QString text(const char* button) const { return control<QAbstractButton>(*window, button)->text(); }

    ProgramDir program;
    ScriptedUi ui;
    std::unique_ptr<TForm1> window = program.openWindow(ui);
};

} // namespace

TEST_F(WindowLayout, CaptionSizeAndPages)
{
    EXPECT_EQ(window->windowHandle()->title(), "Kestrane 2008.05.05");
    EXPECT_GE(window->width(), 639); // wider where a whole fuse list line needs it
    EXPECT_EQ(window->height(), 455);
    auto* pages = control<QTabWidget>(*window, "PageControl1");
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->tabText(0), "Files");
    EXPECT_EQ(pages->tabText(1), "Programmer");
    EXPECT_EQ(pages->tabText(2), "Makefile");
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(control(*window, "Panel1")->height(), 41);
    EXPECT_EQ(text("BitBtn1"), "Create Makefile");
    EXPECT_EQ(text("BitBtn3"), "Save MakeFile");
    EXPECT_EQ(text("BitBtn2"), "Diagram");
}

// At the first size the fuse list shows a whole line, "   " and 68 characters, without scrolling.
TEST(FirstWindowSize, ShowsAWholeFuseLine)
{
    ProgramDir program;
    QByteArray description = "[Micro]\nName=wide\n[FuseCount]\nCount=40\n";
    for (int n = 0; n < 40; ++n) // two full lines each, more than the list shows at once
        description += "[Fuse " + QByteArray::number(n) + "]\nS=" + QByteArray(136, 'W') + "\n";
    program.write("wide.dat", description);
    ScriptedUi ui;
    const std::unique_ptr<TForm1> window = program.openWindow(ui);
    auto* fuseBox = control<QListWidget>(*window, "FuseBox");
    showPageOf(fuseBox);
    ASSERT_EQ(fuseBox->item(1)->text(), "   " + QString(68, 'W'));
    EXPECT_TRUE(fuseBox->verticalScrollBar()->isVisible());
    EXPECT_EQ(fuseBox->horizontalScrollBar()->maximum(), 0);
    EXPECT_LE(fuseBox->visualItemRect(fuseBox->item(1)).right(), fuseBox->viewport()->rect().right());
}

TEST_F(WindowLayout, FixedListsInStoredOrder)
{
    const auto list = [this](const char* name) { return entries(control<QComboBox>(*window, name)); };
    EXPECT_EQ(list("OptimizeBox"), QStringList({"s", "0", "1", "2", "3"}));
    EXPECT_EQ(list("CStdBox"), QStringList({"gnu99", "c99", "gnu89", "c89"}));
    EXPECT_EQ(list("FormatBox"), QStringList({"ihex", "srec", "binary"}));
    // The serial ports present come before "usb"; the old entries follow a separator.
    const QStringList ports = list("PortBox");
    EXPECT_EQ(ports.mid(ports.indexOf("usb")),
              QStringList({"usb", "", "lpt1", "lpt2", "lpt3", "lpt4", "com1", "com2", "com3", "com4"}));
    // The programmers of the first releases, then today's, each with what it is.
    auto* programmers = control<QComboBox>(*window, "ProgrammerBox");
    QStringList ids;
    for (int i = 0; i < programmers->count(); ++i)
        ids << programmers->itemData(i).toString();
    // In the table's order, which stored positions rely on (its own tests pin the ids).
    QStringList tableIds;
    for (const kestrane::Programmer& programmer : kestrane::Programmers)
        tableIds << QString::fromLatin1(programmer.id.data(), static_cast<qsizetype>(programmer.id.size()));
    EXPECT_EQ(ids, tableIds);
    EXPECT_EQ(programmers->itemText(ids.indexOf("usbasp")).left(20), QString::fromUtf8("usbasp \u2014 USBasp, USB"));
    for (const char* name : {"OptimizeBox", "CStdBox", "FormatBox", "ProgrammerBox"})
        EXPECT_FALSE(control<QComboBox>(*window, name)->isEditable()) << name;
    EXPECT_TRUE(control<QComboBox>(*window, "PortBox")->isEditable()) << "any port can be typed";
}

TEST_F(WindowLayout, CheckBoxCaptions)
{
    const std::pair<const char*, const char*> boxes[] = {
        {"ProgAVer", "Disable Auto Verify"},
        {"ProgIVerbos", "Increace Verbosity"},
        {"ProgWFlash", "Write Flash"},
        {"ProgWEEProm", "Write EEPROM"},
        {"ProgNoReset", "Run after programming"},
        {"ProgECC", "Enable Cycle Counter"},
        {"WrHFuse", "Write"},
        {"WrLFuse", "Write"},
        {"WrEFuse", "Write"},
        {"WrBFuse", "Write"},
    };
    for (const auto& [box, caption] : boxes)
        EXPECT_EQ(control<QCheckBox>(*window, box)->text(), caption) << box;
}

TEST_F(WindowLayout, Hints)
{
    const std::pair<const char*, const char*> hints[] = {
        {"MicroBox", "The Processor to compile for"},
        {"DatVersion", "Processor .dat file version"},
        {"CCodeBox", "C files to include in the build"},
        {"AddCBut", "Add C file"},
        {"DelCBut", "Remove C file"},
        {"ACodeBox", "Assembler files to include in the build"},
        {"AddAsmBut", "Add assembler file"},
        {"DelAsmBut", "Remove assembler file"},
        {"EDirBox", "Directories other than the target file's to include."},
        {"DirectoryListBox1", "Browse for a directory to add"},
    };
    for (const auto& [name, hint] : hints)
        EXPECT_EQ(control(*window, name)->toolTip(), hint) << name;
    // Its first line, and below it the keys.
    EXPECT_EQ(control(*window, "FuseBox")->toolTip().section('\n', 0, 0), "Click on an item to change fuse settings");
    // The main C file's hint goes on to say what the file is for.
    EXPECT_TRUE(control(*window, "Target")->toolTip().startsWith("The Main C file.")) << "Target";
}

TEST_F(WindowLayout, CaptionsAboveControls)
{
    QStringList labels;
    for (const QLabel* label : window->findChildren<QLabel*>())
        labels << label->text();
    for (const char* text : {"Optimization level",
                             "Microcontroller",
                             "Dat file vesion",
                             "C Standard",
                             "Target C file",
                             "C Files",
                             "Output Format",
                             "Assembly Files",
                             "Include directories",
                             "Port",
                             "Programmer",
                             "In Last 4 Bytes of EEProm",
                             "High Fuses",
                             "Low Fuses",
                             "Ext. Fuses",
                             "Boot Fuses",
                             "Get updated software free from "})
        EXPECT_TRUE(labels.contains(text)) << text;
}

// The fuse rows from top to bottom: caption, decimal display, binary display, "Write".
TEST_F(WindowLayout, FuseRowsInTheirOrder)
{
    const char* const rows[][4] = {{"High Fuses", "HighFuse", "HighFuseBin", "WrHFuse"},
                                   {"Low Fuses", "LowFuse", "LowFuseBin", "WrLFuse"},
                                   {"Ext. Fuses", "ExtFuse", "ExtFuseBin", "WrEFuse"},
                                   {"Boot Fuses", "BootFuse", "BootFuseBin", "WrBFuse"}};
    showPageOf(control(*window, "FuseBox"));
    int above = -1;
    for (const auto& row : rows) {
        SCOPED_TRACE(row[0]);
        QLabel* caption = nullptr;
        for (QLabel* label : window->findChildren<QLabel*>())
            if (label->text() == row[0])
                caption = label;
        ASSERT_NE(caption, nullptr);
        const int y = caption->mapTo(window.get(), QPoint()).y();
        EXPECT_GT(y, above);
        above = y;
        int left = caption->mapTo(window.get(), QPoint()).x();
        for (int column = 1; column < 4; ++column) {
            QWidget* cell = control(*window, row[column]);
            const QPoint at = cell->mapTo(window.get(), QPoint());
            EXPECT_GT(at.x(), left) << row[column];
            EXPECT_LT(std::abs(at.y() + cell->height() / 2 - (y + caption->height() / 2)), cell->height())
                << row[column];
            left = at.x();
        }
    }
}

TEST_F(WindowLayout, MenusWithAccessKeys)
{
    QStringList bar;
    for (const QAction* action : window->menuBar()->actions())
        bar << action->text();
    EXPECT_EQ(bar, QStringList({"&Project", "&File", "P&rogrammer", "&Board", "B&uild", "&About"}));
    const QStringList project = actionTexts("Project1");
    EXPECT_EQ(project.mid(0, 4), QStringList({"&New", "&Load", "&Save", "Save &As"}));
    EXPECT_EQ(project.mid(4), QStringList({"", "&Quit"})) << "a separator, then Quit, after the recent projects (none)";
    EXPECT_EQ(actionTexts("File1"), QStringList({"&Add", "&Delete"}));
    EXPECT_EQ(actionTexts("Add1"), QStringList({"&Asm file", "&C file"}));
    EXPECT_EQ(actionTexts("Delete1"), QStringList({"&Asm file", "&C file"}));
    EXPECT_EQ(actionTexts("Programmer1"), QStringList({"&Printer", "&Serial", "Serial &Monitor"}));
    EXPECT_EQ(actionTexts("Port1"), QStringList({"Lpt&1", "Lpt&2", "Lpt&3", "Lpt&4"}));
    EXPECT_EQ(actionTexts("Serial1"), QStringList({"Comm&1", "Comm&2", "Comm&3", "Comm&4"}));
    for (const QAction* action :
         control<QMenu>(*window, "Port1")->actions() + control<QMenu>(*window, "Serial1")->actions())
        EXPECT_FALSE(action->isCheckable());
}

TEST_F(WindowLayout, ReadOnlyViews)
{
    auto* makeEdit = control<QPlainTextEdit>(*window, "MakeEdit");
    EXPECT_TRUE(makeEdit->isReadOnly());
    EXPECT_EQ(makeEdit->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_TRUE(QFontInfo(makeEdit->font()).fixedPitch());
    // The descriptions lay their texts out in 68 columns.
    EXPECT_TRUE(QFontInfo(control(*window, "FuseBox")->font()).fixedPitch());
    auto* version = control<QPlainTextEdit>(*window, "DatVersion");
    EXPECT_TRUE(version->isReadOnly());
    EXPECT_TRUE(version->font().bold());
    for (const char* name :
         {"HighFuse", "LowFuse", "ExtFuse", "BootFuse", "HighFuseBin", "LowFuseBin", "ExtFuseBin", "BootFuseBin"})
        EXPECT_TRUE(control<QLineEdit>(*window, name)->isReadOnly()) << name;
}

// Every picture button shows one image, and buttons with the same picture share it.
TEST_F(WindowLayout, PictureButtonsShareSingleSizePictures)
{
    const auto picture = [this](const char* button) { return control<QAbstractButton>(*window, button)->icon(); };
    for (const char* button : {"AddCBut",
                               "DelCBut",
                               "AddAsmBut",
                               "DelAsmBut",
                               "SpeedButton2",
                               "SpeedButton5",
                               "BitBtn1",
                               "BitBtn2",
                               "BitBtn3"}) {
        SCOPED_TRACE(button);
        EXPECT_EQ(picture(button).availableSizes().size(), 1);
    }
    const auto image = [&picture](const char* button) { return picture(button).pixmap(16).cacheKey(); };
    EXPECT_EQ(image("AddCBut"), image("AddAsmBut"));
    EXPECT_EQ(image("DelCBut"), image("DelAsmBut"));
    EXPECT_EQ(image("DelCBut"), image("SpeedButton5"));
    EXPECT_NE(image("AddCBut"), image("DelCBut"));
}
