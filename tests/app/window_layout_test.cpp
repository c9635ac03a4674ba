// The window as built: pages, fixed lists, captions, hints and menus.
#include "testhelpers.h"

#include "app/directorybrowser.h"
#include "app/targetedit.h"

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
#include <QTabWidget>
#include <QToolButton>

namespace {

QStringList entries(const QComboBox* box)
{
    QStringList result;
    for (int i = 0; i < box->count(); ++i)
        result << box->itemText(i);
    return result;
}

QStringList actionTexts(const QMenu* menu)
{
    QStringList result;
    for (const QAction* action : menu->actions())
        result << action->text();
    return result;
}

class WindowLayout : public ::testing::Test {
protected:
    ProgramDir program;
    ScriptedUi ui;
    std::unique_ptr<TForm1> window = program.openWindow(ui);
};

} // namespace

TEST_F(WindowLayout, CaptionSizeAndPages)
{
    EXPECT_EQ(window->windowTitle(), "Kestrane 2008.05.05");
    EXPECT_EQ(window->width(), 639);
    EXPECT_EQ(window->height(), 455);
    ASSERT_EQ(window->PageControl1->count(), 3);
    EXPECT_EQ(window->PageControl1->tabText(0), "Files");
    EXPECT_EQ(window->PageControl1->tabText(1), "Programmer");
    EXPECT_EQ(window->PageControl1->tabText(2), "Makefile");
    EXPECT_EQ(window->PageControl1->currentIndex(), 0);
    const QWidget* panel = window->findChild<QWidget*>("Panel1");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->height(), 41);
    EXPECT_EQ(window->BitBtn1->text(), "Create Makefile");
    EXPECT_EQ(window->BitBtn3->text(), "Save MakeFile");
    EXPECT_EQ(window->BitBtn2->text(), "Diagram");
}

TEST_F(WindowLayout, FixedListsInStoredOrder)
{
    EXPECT_EQ(entries(window->OptimizeBox), QStringList({"s", "0", "1", "2", "3"}));
    EXPECT_EQ(entries(window->CStdBox), QStringList({"gnu99", "c99", "gnu89", "c89"}));
    EXPECT_EQ(entries(window->FormatBox), QStringList({"ihex", "srec", "binary"}));
    EXPECT_EQ(entries(window->PortBox),
              QStringList({"lpt1", "lpt2", "lpt3", "lpt4", "com1", "com2", "com3", "com4"}));
    EXPECT_EQ(entries(window->ProgrammerBox),
              QStringList({"alf", "avr910", "avrisp", "bascom", "bsd", "dt006", "pavr", "picoweb", "pony", "sp12",
                           "stk200", "stk500"}));
    for (const QComboBox* box : {window->OptimizeBox, window->CStdBox, window->FormatBox, window->PortBox,
                                 window->ProgrammerBox})
        EXPECT_FALSE(box->isEditable()) << box->objectName().toStdString();
}

TEST_F(WindowLayout, CheckBoxCaptions)
{
    const std::pair<const QCheckBox*, const char*> boxes[] = {
        {window->ProgAVer, "Disable Auto Verify"}, {window->ProgIVerbos, "Increace Verbosity"},
        {window->ProgWFlash, "Write Flash"},       {window->ProgWEEProm, "Write EEPROM"},
        {window->ProgNoReset, "Run after programming"}, {window->ProgECC, "Enable Cycle Counter"},
        {window->WrHFuse, "Write"}, {window->WrLFuse, "Write"}, {window->WrEFuse, "Write"}, {window->WrBFuse, "Write"},
    };
    for (const auto& [box, text] : boxes)
        EXPECT_EQ(box->text(), text);
}

TEST_F(WindowLayout, Hints)
{
    const std::pair<const QWidget*, const char*> hints[] = {
        {window->MicroBox, "The Processor to compile for"},
        {window->DatVersion, "Processor .dat file version"},
        {window->Target, "The Main C file."},
        {window->CCodeBox, "C files to include in the build"},
        {window->AddCBut, "Add C file"},
        {window->DelCBut, "Remove C file"},
        {window->ACodeBox, "Assembler files to include in the build"},
        {window->AddAsmBut, "Add assembler file"},
        {window->DelAsmBut, "Remove assembler file"},
        {window->EDirBox, "Directories other than the target file's to include."},
        {window->DirectoryListBox1, "Browse for a directory to add"},
        {window->FuseBox, "Click on an item to change fuse settings"},
    };
    for (const auto& [widget, hint] : hints)
        EXPECT_EQ(widget->toolTip(), hint) << widget->objectName().toStdString();
}

TEST_F(WindowLayout, CaptionsAboveControls)
{
    QStringList labels;
    for (const QLabel* label : window->findChildren<QLabel*>())
        labels << label->text();
    for (const char* text : {"Optimization level", "Microcontroller", "Dat file vesion", "C Standard",
                             "Target C file", "C Files", "Output Format", "Assembly Files", "Include directories",
                             "Port", "Programmer", "In Last 4 Bytes of EEProm", "High Fuses", "Low Fuses",
                             "Ext. Fuses", "Boot Fuses", "Get updated software free from "})
        EXPECT_TRUE(labels.contains(text)) << text;
}

TEST_F(WindowLayout, MenusWithAccessKeys)
{
    QStringList bar;
    for (const QAction* action : window->menuBar()->actions())
        bar << action->text();
    EXPECT_EQ(bar, QStringList({"&Project", "&File", "P&rogrammer", "&About"}));
    EXPECT_EQ(actionTexts(window->Project1).mid(0, 4), QStringList({"&New", "&Load", "&Save", "Save &As"}));
    EXPECT_EQ(actionTexts(window->File1), QStringList({"&Add", "&Delete"}));
    EXPECT_EQ(actionTexts(window->Add1), QStringList({"&Asm file", "&C file"}));
    EXPECT_EQ(actionTexts(window->Delete1), QStringList({"&Asm file", "&C file"}));
    EXPECT_EQ(actionTexts(window->Programmer1), QStringList({"&Printer", "&Serial"}));
    EXPECT_EQ(actionTexts(window->Port1), QStringList({"Lpt&1", "Lpt&2", "Lpt&3", "Lpt&4"}));
    EXPECT_EQ(actionTexts(window->Serial1), QStringList({"Comm&1", "Comm&2", "Comm&3", "Comm&4"}));
    for (const QAction* action : window->Port1->actions() + window->Serial1->actions())
        EXPECT_FALSE(action->isCheckable());
}

TEST_F(WindowLayout, ReadOnlyViews)
{
    EXPECT_TRUE(window->MakeEdit->isReadOnly());
    EXPECT_EQ(window->MakeEdit->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_TRUE(window->DatVersion->isReadOnly());
    EXPECT_TRUE(window->DatVersion->font().bold());
    for (const QLineEdit* edit : {window->HighFuse, window->LowFuse, window->ExtFuse, window->BootFuse,
                                  window->HighFuseBin, window->LowFuseBin, window->ExtFuseBin, window->BootFuseBin})
        EXPECT_TRUE(edit->isReadOnly());
}
