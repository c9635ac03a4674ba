// "Create Makefile" and "Save MakeFile" on the window: controls into MakeEdit, MakeEdit to disk.
#include "testhelpers.h"

#include "app/directorybrowser.h"
#include "app/targetedit.h"
#include "makefile/generator.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

QStringList linesOf(const QPlainTextEdit* edit)
{
    return edit->toPlainText().split(QLatin1Char('\n'));
}

std::string contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<missing>");
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + '\n';
    return bytes;
}

class MakefileWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = program.openWindow(ui);
        ui.errors.clear();
        for (QComboBox* box : {window->FormatBox, window->CStdBox, window->OptimizeBox, window->ProgrammerBox,
                               window->PortBox})
            box->setCurrentIndex(-1);
        for (QListWidget* list : {window->CCodeBox, window->ACodeBox, window->EDirBox})
            list->clear();
        for (QCheckBox* box : {window->ProgAVer, window->ProgWFlash, window->ProgWEEProm, window->ProgIVerbos,
                               window->ProgNoReset, window->ProgECC, window->WrLFuse, window->WrHFuse,
                               window->WrEFuse, window->WrBFuse})
            box->setChecked(false);
        window->Target->clear();
        window->MakeEdit->clear();
    }

    // A project in the controls, each control with a value of its own.
    void fillControls()
    {
        window->MicroName = QStringLiteral("atmega328p");
        window->FormatBox->setCurrentIndex(1);     // srec
        window->CStdBox->setCurrentIndex(1);       // c99
        window->OptimizeBox->setCurrentIndex(3);   // 2
        window->Target->setText(QStringLiteral("blink"));
        window->CCodeBox->addItems({QStringLiteral("blink"), QStringLiteral("leds")});
        window->ACodeBox->addItems({QStringLiteral("start"), QStringLiteral("Table.S")});
        window->EDirBox->addItem(QStringLiteral("/home/ann/include"));
        window->ProgrammerBox->setCurrentIndex(11);   // stk500
        window->PortBox->setCurrentIndex(4);          // com1
        window->ProgAVer->setChecked(true);
        window->ProgWFlash->setChecked(true);
        window->ProgNoReset->setChecked(true);
        window->LowFuse->setText(QStringLiteral("228"));
        window->HighFuse->setText(QStringLiteral("217"));
        window->ExtFuse->setText(QStringLiteral("253"));
        window->BootFuse->setText(QStringLiteral("63"));
        window->WrLFuse->setChecked(true);
        window->WrBFuse->setChecked(true);
    }

    // The same project as the generator takes it.
    static kestrane::MakefileSettings filledSettings()
    {
        kestrane::MakefileSettings s;
        s.microName = "atmega328p";
        s.format = "srec";
        s.cStandard = "c99";
        s.optimize = "2";
        s.target = "blink";
        s.cFiles = {"blink", "leds"};
        s.asmFiles = {"start", "Table.S"};
        s.includeDirs = {"/home/ann/include"};
        s.programmer = "stk500";
        s.port = "com1";
        s.disableAutoVerify = true;
        s.writeFlash = true;
        s.runAfterProgramming = true;
        s.lowFuse = "228";
        s.highFuse = "217";
        s.extFuse = "253";
        s.bootFuse = "63";
        s.writeLowFuse = true;
        s.writeBootFuse = true;
        return s;
    }

    ProgramDir program;
    ScriptedUi ui;
    std::unique_ptr<TForm1> window;
};

TEST_F(MakefileWindow, CreateFillsMakeEditFromTheControlsAndRepeatsItself)
{
    fillControls();
    window->PageControl1->setCurrentIndex(0);
    window->BitBtn1->click();
    ASSERT_TRUE(ui.errors.isEmpty()) << ui.errors.join(QLatin1Char('\n')).toStdString();

    const QString first = window->MakeEdit->toPlainText();
    std::string expected = joined(kestrane::generateMakefile(filledSettings()));
    expected.pop_back();
    EXPECT_EQ(first.toStdString(), expected);
    EXPECT_EQ(linesOf(window->MakeEdit).size(), 583 + 41 + 1 + 1);
    EXPECT_EQ(window->PageControl1->currentIndex(), 0);   // the page does not come to the front

    window->BitBtn1->click();
    EXPECT_EQ(window->MakeEdit->toPlainText(), first);
}

TEST_F(MakefileWindow, NothingSelectedGivesEmptyValues)
{
    window->MicroName = QStringLiteral("no name");
    window->MakeMakefile();
    const QStringList lines = linesOf(window->MakeEdit);
    ASSERT_EQ(lines.size(), 583 + 41);
    for (const char* line : {"MCU = no name", "FORMAT = ", "TARGET = ", "OPT = ", "CSTANDARD = -std=", "SRC =",
                             "ASRC =", "EXTRAINCDIRS = ", "AVRDUDE_PROGRAMMER = ", "AVRDUDE_PORT = "})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line;
}

TEST_F(MakefileWindow, SaveWritesWhatMakeEditHoldsWhereTheUserChooses)
{
    const QString path = program.path() + QStringLiteral("makefile");
    ui.answer(path);
    window->BitBtn3->click();   // before any "Create Makefile"
    ASSERT_TRUE(ui.errors.isEmpty()) << ui.errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].initialDirectory, window->DirectoryListBox1->currentDirectory());
    EXPECT_EQ(ui.dialogs[0].filter, QStringLiteral("makefile"));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(contentOf(path), "");

    fillControls();
    window->EDirBox->addItem(QString::fromUtf8("/home/ann/no\u00A0break"));   // kept as it is, not made a blank
    window->BitBtn1->click();
    ui.answer(path);
    window->BitBtn3->click();
    kestrane::MakefileSettings settings = filledSettings();
    settings.includeDirs.push_back("/home/ann/no\xC2\xA0" "break");
    EXPECT_EQ(contentOf(path), joined(kestrane::generateMakefile(settings)));

    window->MakeEdit->clear();   // as choosing the main C file does
    ui.answer(path);
    window->BitBtn3->click();
    EXPECT_EQ(contentOf(path), "");
}

TEST_F(MakefileWindow, CancelWritesNothingAndAFailureIsShown)
{
    window->MakeMakefile();
    const QString path = program.path() + QStringLiteral("makefile");
    ui.answer(std::nullopt);
    window->BitBtn3->click();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(ui.errors.isEmpty());

    const QString missing = program.path() + QStringLiteral("gone/makefile");
    ui.answer(missing);
    window->BitBtn3->click();
    EXPECT_EQ(ui.errors, QStringList{QStringLiteral("Cannot create file ") + QDir::toNativeSeparators(missing)
                                     + QStringLiteral(": No such file or directory")});
    EXPECT_FALSE(window->MakeEdit->toPlainText().isEmpty());
}

} // namespace
