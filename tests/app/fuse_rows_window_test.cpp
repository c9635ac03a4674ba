// The fuse rows beside the fuse list: the bytes in hex, the factory command and F_CPU measured
// against the clock the fuses select.
#include "common/programdir.h"
#include "common/userinput.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// An 8 MHz oscillator or a crystal in the low byte's bit 0, and a divide-by-8 in its bit 7.
// The factory's low byte 0x62 runs the oscillator divided: 1 MHz.
const QByteArray ClockedDescription =
    "[Version]\nx=clocked 1.0\n[Micro]\nName=attiny85\n[Factory]\nFuseL=98\nFuseH=223\n[FuseCount]\nCount=6\n"
    "[Fuse 0]\nS=(*) Int. RC Osc. 8 MHz\nFuseL=xxxxxxx0\nClock=8000000\n"
    "[Fuse 1]\nS=( ) Int. RC Osc. 8 MHz\nNFuseL=xxxxxxx0\nClickFuseL=xxxxxxx0\n"
    "[Fuse 2]\nS=(*) Ext. Crystal Osc.\nFuseL=xxxxxxx1\n"
    "[Fuse 3]\nS=( ) Ext. Crystal Osc.\nNFuseL=xxxxxxx1\nClickFuseL=xxxxxxx1\n"
    "[Fuse 4]\nS=[on]  CKDIV8\nFuseL=0xxxxxxx\nClickFuseL=1xxxxxxx\nClockDivide=8\n"
    "[Fuse 5]\nS=[off] CKDIV8\nFuseL=1xxxxxxx\nClickFuseL=0xxxxxxx\n";

class FuseRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        program.write("attiny85.dat", ClockedDescription);
        program.write("plain.dat", "[Micro]\nName=plain\n[FuseCount]\nCount=0\n");
        window = program.openWindow(ui);
    }

    QString text(const char* name) const { return control<QLineEdit>(*window, name)->text(); }
    QLineEdit* cpuFrequency() const { return control<QLineEdit>(*window, "FCpuEdit"); }
    QPushButton* factory() const { return control<QPushButton>(*window, "FactoryBut"); }
    bool marked() const
    {
        return cpuFrequency()->palette().color(QPalette::Base) != window->palette().color(QPalette::Base);
    }
    // The line of the fuse list that starts so.
    int line(const QString& start) const
    {
        const QStringList lines = linesOf(control<QListWidget>(*window, "FuseBox"));
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].trimmed().startsWith(start))
                return i;
        throw std::runtime_error("no line " + start.toStdString());
    }
    QString makefileLine(const QString& key)
    {
        press(*window, "BitBtn1");
        for (const QString& text : control<QPlainTextEdit>(*window, "MakeEdit")->toPlainText().split('\n'))
            if (text.startsWith(key))
                return text;
        return {};
    }

    ProgramDir program;
    ScriptedUi ui;
    std::unique_ptr<TForm1> window;
};

TEST_F(FuseRows, FactoryButtonSetsTheVendorsBytesShownInHexToo)
{
    ASSERT_EQ(control<QPlainTextEdit>(*window, "DatVersion")->toPlainText(), "clocked 1.0");
    for (const char* name : {"HighFuseHex", "LowFuseHex", "ExtFuseHex", "BootFuseHex"})
        EXPECT_EQ(text(name), "0xFF") << name;
    ASSERT_TRUE(factory()->isEnabled());

    press(*window, "FactoryBut");
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
    const std::pair<const char*, const char*> displays[] = {
        {"HighFuse", "223"},
        {"HighFuseHex", "0xDF"},
        {"HighFuseBin", "11011111"},
        {"LowFuse", "98"},
        {"LowFuseHex", "0x62"},
        {"LowFuseBin", "01100010"},
        {"ExtFuseHex", "0xFF"},
        {"BootFuseHex", "0xFF"},
    };
    for (const auto& [name, shown] : displays)
        EXPECT_EQ(text(name), shown) << name;
    EXPECT_EQ(line("[on]  CKDIV8"), 2);

    clickLine(control<QListWidget>(*window, "MicroBox"), 1); // a description without [Factory]
    EXPECT_FALSE(factory()->isEnabled());
    clickLine(control<QListWidget>(*window, "MicroBox"), 0);
    EXPECT_TRUE(factory()->isEnabled());
}

TEST_F(FuseRows, CpuFrequencyFollowsTheFusesUnlessTyped)
{
    press(*window, "FactoryBut");
    EXPECT_EQ(cpuFrequency()->placeholderText(), "1000000 from the fuses");
    EXPECT_EQ(makefileLine("F_CPU ="), "F_CPU = 1000000");

    clickLine(control<QListWidget>(*window, "FuseBox"), line("[on]  CKDIV8"));
    EXPECT_EQ(cpuFrequency()->placeholderText(), "8000000 from the fuses");
    EXPECT_EQ(makefileLine("F_CPU ="), "F_CPU = 8000000");

    clickLine(control<QListWidget>(*window, "FuseBox"), line("( ) Ext. Crystal"));
    EXPECT_EQ(cpuFrequency()->placeholderText(), "8000000, the fuses fix no clock");
    typeText(cpuFrequency(), "16 MHz"); // only digits go in
    EXPECT_EQ(cpuFrequency()->text(), "16");
    typeText(cpuFrequency(), "000000");
    EXPECT_FALSE(marked()) << "nothing to disagree with";
    EXPECT_EQ(makefileLine("F_CPU ="), "F_CPU = 16000000");
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
}

// The mark follows every fuse click: it shows while the typed value and the fuses' clock differ.
TEST_F(FuseRows, TypedValueTheFusesContradictIsMarked)
{
    press(*window, "FactoryBut");
    typeText(cpuFrequency(), "8000000");
    EXPECT_TRUE(marked());
    EXPECT_EQ(cpuFrequency()->toolTip(), "The fuses select 1000000 Hz; the makefile gets the 8000000 Hz typed here.");
    EXPECT_EQ(makefileLine("F_CPU ="), "F_CPU = 8000000");

    clickLine(control<QListWidget>(*window, "FuseBox"), line("[on]  CKDIV8")); // now 8 MHz
    EXPECT_FALSE(marked());
    EXPECT_EQ(cpuFrequency()->toolTip(), "F_CPU in Hz; empty: the clock the fuses select");

    clickLine(control<QListWidget>(*window, "FuseBox"), line("[off] CKDIV8"));
    EXPECT_TRUE(marked());
}

// Out of range the field is marked, and the makefile is refused rather than made with it.
TEST_F(FuseRows, CpuFrequencyOutOfRangeIsRefused)
{
    typeText(cpuFrequency(), "0");
    EXPECT_TRUE(marked());
    EXPECT_EQ(cpuFrequency()->toolTip(), "F_CPU \"0\" is out of range: 1 to 100000000 Hz");
    press(*window, "BitBtn1");
    EXPECT_EQ(ui.errors, QStringList{"F_CPU \"0\" is out of range: 1 to 100000000 Hz"});
    EXPECT_TRUE(control<QPlainTextEdit>(*window, "MakeEdit")->toPlainText().isEmpty());
}

} // namespace
