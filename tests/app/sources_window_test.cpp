// The "Files" page: adding and removing sources and include directories, and choosing the main C file.
#include "testhelpers.h"

#include "app/directorybrowser.h"
#include "app/targetedit.h"

#include <QAction>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>

namespace {

QStringList entries(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

// What the user sees selected: the position of the one selected entry, -1 for none.
int selected(const QListWidget* list)
{
    const QList<QListWidgetItem*> items = list->selectedItems();
    return items.isEmpty() ? -1 : list->row(items.first());
}

void fill(QListWidget* list, const QStringList& texts, int selectedRow)
{
    list->clear();
    list->addItems(texts);
    list->setCurrentRow(selectedRow);
    if (selectedRow < 0)
        list->clearSelection();
}

class SourcesWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = program.openWindow(ui);
        ui.errors.clear();
        ui.dialogs.clear();
    }

    // A real directory under a temporary root, given with its trailing separator.
    QString makeDirectory(const QString& name) const
    {
        QDir(scratch.path()).mkpath(name);
        return QDir(scratch.path()).filePath(name) + QDir::separator();
    }

    ProgramDir program;
    ScriptedUi ui;
    std::unique_ptr<TForm1> window;
    QTemporaryDir scratch;
};

struct AddCase {
    const char* path;
    bool assembler;
    const char* entry;
    const char* directory;
};

class AddedNames : public SourcesWindow, public ::testing::WithParamInterface<AddCase> {};

TEST_P(AddedNames, EntryIsTheNameWithSuffixCutAndTheDirectoryIsRemembered)
{
    const AddCase& c = GetParam();
    window->TargDir = QStringLiteral("/target/");
    ui.answer(QString::fromUtf8(c.path));
    if (c.assembler)
        window->AddAsmFile();
    else
        window->AddCFile();

    QListWidget* list = c.assembler ? window->ACodeBox : window->CCodeBox;
    EXPECT_EQ(entries(list), QStringList{QString::fromUtf8(c.entry)});
    EXPECT_EQ(selected(list), 0);
    EXPECT_EQ(window->LastSrcDir, QString::fromUtf8(c.directory));
    EXPECT_EQ(window->TargDir, QStringLiteral("/target/")) << "adding a file leaves the main file's directory";
}

INSTANTIATE_TEST_SUITE_P(
    Names, AddedNames,
    ::testing::Values(
        AddCase{"/work/main.c", false, "main", "/work/"},
        AddCase{"/work/MAIN.C", false, "MAIN", "/work/"},
        // Any ".c" in the name counts, and the last two characters go whatever they are.
        AddCase{"/work/lib.cpp", false, "lib.c", "/work/"},
        AddCase{"/work/test.cc", false, "test.", "/work/"},
        AddCase{"/work/readme.txt", false, "readme.txt", "/work/"},
        // The directory part is not searched.
        AddCase{"/src.c/main", false, "main", "/src.c/"},
        // Characters, not halves of a character, are removed.
        AddCase{"/work/x.c\xF0\x9F\x98\x80", false, "x.", "/work/"},
        AddCase{"/work/start.s", true, "start", "/work/"},
        AddCase{"/work/Start.S", true, "Start.S", "/work/"},
        AddCase{"/work/main.c", true, "main.c", "/work/"},
        AddCase{"/src.s/boot", true, "boot", "/src.s/"}),
    [](const ::testing::TestParamInfo<AddCase>& info) {
        std::string name = info.param.assembler ? "Asm" : "C";
        for (const char* c = info.param.path; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name + "_" + std::to_string(info.index);
    });

TEST_F(SourcesWindow, AddDialogsOpenInTheTargetDirectoryElseTheLastSourceDirectory)
{
    window->TargDir = QStringLiteral("/target/");
    ui.answer(QStringLiteral("/work/a.c"));
    window->AddCFile();
    ui.answer(QStringLiteral("/asm/b.s"));
    window->AddAsmFile();
    window->TargDir.clear();
    ui.answer(std::nullopt);
    window->AddCFile();
    ui.answer(std::nullopt);
    window->AddAsmFile();

    ASSERT_EQ(ui.dialogs.size(), 4u);
    EXPECT_EQ(ui.dialogs[0].initialDirectory, QStringLiteral("/target/"));
    EXPECT_EQ(ui.dialogs[0].filter, QStringLiteral("*.c"));
    EXPECT_EQ(ui.dialogs[1].initialDirectory, QStringLiteral("/target/"));
    EXPECT_EQ(ui.dialogs[1].filter, QStringLiteral("*.s"));
    EXPECT_EQ(ui.dialogs[2].initialDirectory, QStringLiteral("/asm/"));
    EXPECT_EQ(ui.dialogs[3].initialDirectory, QStringLiteral("/asm/"));
}

TEST_F(SourcesWindow, CancelledAddSelectsTheLastEntryAndChangesNothingElse)
{
    fill(window->CCodeBox, {"a", "b", "c"}, 0);
    window->LastSrcDir = QStringLiteral("/kept/");
    ui.answer(std::nullopt);
    window->AddCFile();
    EXPECT_EQ(entries(window->CCodeBox), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(selected(window->CCodeBox), 2);
    EXPECT_EQ(window->LastSrcDir, QStringLiteral("/kept/"));

    ui.answer(std::nullopt);
    window->AddAsmFile();
    EXPECT_EQ(window->ACodeBox->count(), 0);
    EXPECT_EQ(selected(window->ACodeBox), -1);
}

TEST_F(SourcesWindow, SameFileTwiceGivesTwoEntriesInTheOrderAdded)
{
    for (const char* path : {"/w/main.c", "/w/util.c", "/w/main.c"}) {
        ui.answer(QString::fromLatin1(path));
        window->AddCFile();
    }
    EXPECT_EQ(entries(window->CCodeBox), (QStringList{"main", "util", "main"}));
    EXPECT_EQ(selected(window->CCodeBox), 2);
}

struct RemoveCase {
    QStringList before;
    int selectedBefore;
    QStringList after;
    int selectedAfter;
};

TEST_F(SourcesWindow, RemovalSelectsTheEntryThatMovedIntoThePlaceElseTheNewLast)
{
    const RemoveCase cases[] = {
        {{"a", "b", "c"}, 0, {"b", "c"}, 0},
        {{"a", "b", "c"}, 1, {"a", "c"}, 1},
        {{"a", "b", "c"}, 2, {"a", "b"}, 1},
        {{"only"}, 0, {}, -1},
        {{"a", "b", "c"}, -1, {"a", "b", "c"}, -1},
        {{}, -1, {}, -1},
    };
    struct Removal { const char* name; QListWidget* list; std::function<void()> remove; };
    const Removal removals[] = {
        {"C files", window->CCodeBox, [this] { window->DelCFile(); }},
        {"assembler files", window->ACodeBox, [this] { window->DelAsmFile(); }},
        {"include directories", window->EDirBox, [this] { window->SpeedButton5Click(); }},
    };
    for (const Removal& removal : removals) {
        for (const RemoveCase& c : cases) {
            SCOPED_TRACE(testing::Message() << removal.name << ", " << c.before.size() << " entries, selected "
                                            << c.selectedBefore);
            fill(removal.list, c.before, c.selectedBefore);
            removal.remove();
            EXPECT_EQ(entries(removal.list), c.after);
            EXPECT_EQ(selected(removal.list), c.selectedAfter);
        }
    }
}

TEST_F(SourcesWindow, ButtonsAndMenuEntriesRunTheCommands)
{
    ui.answer(QStringLiteral("/w/one.c"));
    window->AddCBut->click();
    ui.answer(QStringLiteral("/w/two.c"));
    window->Cfile1->trigger();
    ui.answer(QStringLiteral("/w/one.s"));
    window->AddAsmBut->click();
    ui.answer(QStringLiteral("/w/two.s"));
    window->Asmfile1->trigger();
    EXPECT_EQ(entries(window->CCodeBox), (QStringList{"one", "two"}));
    EXPECT_EQ(entries(window->ACodeBox), (QStringList{"one", "two"}));

    window->DelCBut->click();
    window->Asmfile2->trigger();
    EXPECT_EQ(entries(window->CCodeBox), QStringList{"one"});
    EXPECT_EQ(entries(window->ACodeBox), QStringList{"one"});
    window->Cfile2->trigger();
    window->DelAsmBut->click();
    EXPECT_EQ(window->CCodeBox->count() + window->ACodeBox->count(), 0);

    const QString include = makeDirectory(QStringLiteral("inc"));
    window->DirectoryListBox1->setCurrentDirectory(include);
    window->SpeedButton2->click();
    EXPECT_EQ(window->EDirBox->count(), 1);
    window->SpeedButton5->click();
    EXPECT_EQ(window->EDirBox->count(), 0);
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
}

TEST_F(SourcesWindow, IncludeDirectoryIsTheBrowsersDirectoryAndMayRepeat)
{
    const QString include = makeDirectory(QStringLiteral("include"));
    window->DirectoryListBox1->setCurrentDirectory(include);
    window->SpeedButton2Click();
    window->SpeedButton2Click();
    const QString expected = QDir::toNativeSeparators(QDir::cleanPath(include));
    EXPECT_EQ(entries(window->EDirBox), (QStringList{expected, expected}));
    EXPECT_EQ(selected(window->EDirBox), 1);
}

TEST_F(SourcesWindow, ChoosingTheMainFileSetsTargetTargDirAndMovesTheBrowser)
{
    const QString project = makeDirectory(QStringLiteral("project"));
    fill(window->CCodeBox, {"util"}, 0);
    window->LastSrcDir = QStringLiteral("/sources/");
    window->OpenDialog1.initialDirectory = QStringLiteral("/where/add/left/it/");
    window->MakeEdit->setPlainText(QStringLiteral("old makefile"));

    ui.answer(project + QStringLiteral("main.c"));
    emit window->Target->doubleClicked();

    ASSERT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].initialDirectory, QStringLiteral("/where/add/left/it/"));
    EXPECT_EQ(window->Target->text(), QStringLiteral("main"));
    EXPECT_EQ(window->TargDir, project);
    EXPECT_EQ(window->DirectoryListBox1->currentDirectory(), QDir::toNativeSeparators(QDir::cleanPath(project)));
    EXPECT_TRUE(window->MakeEdit->toPlainText().isEmpty());
    EXPECT_EQ(window->LastSrcDir, QStringLiteral("/sources/"));
    EXPECT_EQ(entries(window->CCodeBox), QStringList{"util"});
}

TEST_F(SourcesWindow, CancellingTheMainFileStillEmptiesTheMakefileView)
{
    window->Target->setText(QStringLiteral("main"));
    window->TargDir = QStringLiteral("/kept/");
    window->MakeEdit->setPlainText(QStringLiteral("old makefile"));
    ui.answer(std::nullopt);
    window->TargetDblClick();
    EXPECT_EQ(window->Target->text(), QStringLiteral("main"));
    EXPECT_EQ(window->TargDir, QStringLiteral("/kept/"));
    EXPECT_TRUE(window->MakeEdit->toPlainText().isEmpty());
}

TEST_F(SourcesWindow, MainFileInAMissingDirectoryIsReportedAfterTargetIsSet)
{
    const QString missing = QDir(scratch.path()).filePath(QStringLiteral("gone")) + QDir::separator();
    const QString before = window->DirectoryListBox1->currentDirectory();
    ui.answer(missing + QStringLiteral("main.c"));
    EXPECT_FALSE(window->guard([this] { window->TargetDblClick(); }));
    ASSERT_EQ(ui.errors.size(), 1);
    EXPECT_TRUE(ui.errors[0].contains(missing)) << ui.errors[0].toStdString();
    EXPECT_EQ(window->Target->text(), QStringLiteral("main"));
    EXPECT_EQ(window->TargDir, missing);
    EXPECT_EQ(window->DirectoryListBox1->currentDirectory(), before);
}

} // namespace
