// The "Files" page: adding and removing sources and include directories, and choosing the main C file.
#include "projectfixture.h"

#include "app/directorybrowser.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

// What the user sees selected: the position of the one selected entry, -1 for none.
int selected(const QListWidget* list)
{
    // Qt keeps the current row and the selection apart, so currentRow() could name a row that is
    // not highlighted. The selection is what the tests compare.
    const QList<QListWidgetItem*> items = list->selectedItems();
    return items.isEmpty() ? -1 : list->row(items.first());
}

// Sets up a list directly, without dialogs or commands, so a test can start from contents and a
// selection of its choice. A negative selectedRow leaves nothing selected.
void fill(QListWidget* list, const QStringList& texts, int selectedRow)
{
    list->clear();
    list->addItems(texts);
    list->setCurrentRow(selectedRow);
    if (selectedRow < 0)
        list->clearSelection();
}

// Each test gets a program directory, a scripted user and a window of its own. A dialog takes its
// answer while the command runs, so ui.answer() has to come before the press, menu choice or
// double click that opens the dialog. Results are then read from the controls, from ui.dialogs and
// from ui.errors.
class SourcesWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window needs at least one processor description to start without an error. One with
        // no fuses is enough, and the ASSERT below stops the test if the start still reported
        // something.
        program.write("atmega8.dat", "[Micro]\nName=atmega8\n[FuseCount]\nCount=0\n");
        window = program.openWindow(ui);
        ASSERT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
    }

    // A real directory under a temporary root, given with its trailing separator.
    QString makeDirectory(const QString& name) const
    {
        // The trailing separator lets callers append a file name directly, and matches the form in
        // which the dialog folders are compared.
        QDir(scratch.path()).mkpath(name);
        return QDir(scratch.path()).filePath(name) + QDir::separator();
    }

    // The main C file chosen as the user chooses it: TargDir becomes its directory.
    void chooseMainFile(const QString& path)
    {
        ui.answer(path);
        doubleClick(control(*window, "Target"));
    }

    // A project read from a file, as Load reads it.
    void loadProject(const QByteArray& content)
    {
        // Loading a project with an empty "TargDir=" is how the tests drop the main file's
        // directory, so that the last source directory decides where dialogs open.
        program.write("loaded.Prj", content);
        ui.answer(program.path() + "loaded.Prj");
        chooseMenuEntry(*window, "Load1");
    }

    // A path answers the dialog with that file; std::nullopt stands for a cancelled dialog.
    void addFile(const char* button, std::optional<QString> path)
    {
        ui.answer(path);
        press(*window, button);
    }

    QListWidget* list(const char* name) const { return control<QListWidget>(*window, name); }
    QString target() const { return control<QLineEdit>(*window, "Target")->text(); }
    QString makefileText() const { return control<QPlainTextEdit>(*window, "MakeEdit")->toPlainText(); }
    DirectoryBrowser* browser() const { return control<DirectoryBrowser>(*window, "DirectoryListBox1"); }
    // The leading :: picks the free function, which this member's own name would otherwise hide.
    QString sourceDialogFolder() { return ::sourceDialogFolder(*window, ui); }

    ProgramDir program;
    ScriptedUi ui;
    // Declared after program and ui so that it is destroyed before them; the window was opened
    // with ui and from that directory.
    std::unique_ptr<TForm1> window;
    QTemporaryDir scratch;
};

// One added file: the path given to the dialog, which of the two add buttons is used, the list
// entry expected, and the folder where the next dialog should open.
struct AddCase {
    const char* path;
    bool assembler;
    const char* entry;
    const char* directory;
};

// GoogleTest finds this by argument lookup, so a failing case is shown by its kind and path
// instead of its raw bytes.
void PrintTo(const AddCase& c, std::ostream* out)
{
    *out << (c.assembler ? "assembler " : "C ") << c.path;
}

class AddedNames : public SourcesWindow, public ::testing::WithParamInterface<AddCase> {};

// Without a main file's directory the next dialog opens where the file came from.
TEST_P(AddedNames, EntryIsTheNameWithSuffixCutAndTheDirectoryIsRemembered)
{
    const AddCase& c = GetParam();
    // With TargDir still set, the dialogs would open there and the last check would say nothing
    // about the added file's directory.
    loadProject("[Settings]\nTargDir=\n");
    addFile(c.assembler ? "AddAsmBut" : "AddCBut", QString::fromUtf8(c.path));

    QListWidget* entries = list(c.assembler ? "ACodeBox" : "CCodeBox");
    EXPECT_EQ(linesOf(entries), QStringList{QString::fromUtf8(c.entry)});
    EXPECT_EQ(selected(entries), 0);
    EXPECT_EQ(sourceDialogFolder(), QString::fromUtf8(c.directory));
}

// The C rule ignores case and the assembler rule does not: "MAIN.C" becomes "MAIN", but "Start.S"
// stays whole. "lib.cpp" contains ".c" and loses "pp", leaving "lib.c". In the case ending in a
// four-byte character, that character and the "c" go, leaving "x."; cutting two UTF-16 units would
// have removed only the last character.
INSTANTIATE_TEST_SUITE_P(
    Names, AddedNames,
    ::testing::Values(
        AddCase{"/work/main.c", false, "main", "/work/"}, AddCase{"/work/MAIN.C", false, "MAIN", "/work/"},
        // Any ".c" in the name counts, and the last two characters go whatever they are.
        AddCase{"/work/lib.cpp", false, "lib.c", "/work/"}, AddCase{"/work/test.cc", false, "test.", "/work/"},
        AddCase{"/work/readme.txt", false, "readme.txt", "/work/"},
        // The directory part is not searched.
        AddCase{"/src.c/main", false, "main", "/src.c/"},
        // Characters, not halves of a character, are removed.
        AddCase{"/work/x.c\xF0\x9F\x98\x80", false, "x.", "/work/"}, AddCase{"/work/start.s", true, "start", "/work/"},
        AddCase{"/work/Start.S", true, "Start.S", "/work/"}, AddCase{"/work/main.c", true, "main.c", "/work/"},
        AddCase{"/src.s/boot", true, "boot", "/src.s/"}),
    [](const ::testing::TestParamInfo<AddCase>& test) {
        // Test names may hold only letters, digits and underscores, and must be unique, so other
        // bytes become '_' and the index is appended: the first case is "C_work_main_c_0". The
        // cast matters for the non-ASCII bytes, since isalnum() is undefined for negative values.
        std::string name = test.param.assembler ? "Asm" : "C";
        for (const char* c = test.param.path; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name + "_" + std::to_string(test.index);
    });

TEST_F(SourcesWindow, AddDialogsOpenInTheTargetDirectoryElseTheLastSourceDirectory)
{
    const QString mainDir = makeDirectory(QStringLiteral("target"));
    chooseMainFile(mainDir + "main.c");
    addFile("AddCBut", QStringLiteral("/work/a.c"));
    // Copied, because the next add puts another dialog at the back of the list.
    const FileDialog cDialog = ui.dialogs.back();
    addFile("AddAsmBut", QStringLiteral("/asm/b.s"));
    const FileDialog asmDialog = ui.dialogs.back();
    EXPECT_EQ(cDialog.initialDirectory, mainDir);
    EXPECT_EQ(cDialog.filter, QStringLiteral("*.c"));
    EXPECT_EQ(asmDialog.initialDirectory, mainDir);
    EXPECT_EQ(asmDialog.filter, QStringLiteral("*.s"));

    // Loading empties TargDir but keeps the last source directory. The two add commands share it:
    // the C dialog also opens in "/asm/", where only an assembler file was added.
    loadProject("[Settings]\nTargDir=\n");
    addFile("AddCBut", std::nullopt);
    EXPECT_EQ(ui.dialogs.back().initialDirectory, QStringLiteral("/asm/"));
    addFile("AddAsmBut", std::nullopt);
    EXPECT_EQ(ui.dialogs.back().initialDirectory, QStringLiteral("/asm/"));
}

TEST_F(SourcesWindow, CancelledAddSelectsTheLastEntryAndChangesNothingElse)
{
    loadProject("[Settings]\nTargDir=\n"); // the dialogs open where the last file came from
    for (const char* path : {"/kept/a.c", "/kept/b.c", "/kept/c.c"})
        addFile("AddCBut", QString::fromLatin1(path));
    // The adds leave the last entry selected, so the selection is moved to row 0 first; only then
    // does row 2 after the cancel show that the cancel moved it.
    clickLine(list("CCodeBox"), 0);
    ASSERT_EQ(selected(list("CCodeBox")), 0);
    addFile("AddCBut", std::nullopt);
    EXPECT_EQ(linesOf(list("CCodeBox")), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(selected(list("CCodeBox")), 2);
    EXPECT_EQ(sourceDialogFolder(), "/kept/");

    // With an empty list there is no last entry to select, so the selection stays at none.
    addFile("AddAsmBut", std::nullopt);
    EXPECT_EQ(list("ACodeBox")->count(), 0);
    EXPECT_EQ(selected(list("ACodeBox")), -1);
}

// Adding neither merges duplicates nor sorts, and the new entry is selected even when an equal one
// stands earlier, hence row 2 and not 0.
TEST_F(SourcesWindow, SameFileTwiceGivesTwoEntriesInTheOrderAdded)
{
    for (const char* path : {"/w/main.c", "/w/util.c", "/w/main.c"})
        addFile("AddCBut", QString::fromLatin1(path));
    EXPECT_EQ(linesOf(list("CCodeBox")), (QStringList{"main", "util", "main"}));
    EXPECT_EQ(selected(list("CCodeBox")), 2);
}

// Rows count from 0, and -1 means that nothing is selected.
struct RemoveCase {
    QStringList before;
    int selectedBefore;
    QStringList after;
    int selectedAfter;
};

// Removing row 1 of a, b, c leaves c at row 1, which is selected; removing row 2 leaves no such
// row, so row 1, the new last, is taken. With nothing selected the command removes nothing.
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
    struct Removal {
        const char* list;
        const char* button;
    };
    // The C, assembler and include directory lists have to follow the same rule, so every case
    // runs against each of them.
    const Removal removals[] = {{"CCodeBox", "DelCBut"}, {"ACodeBox", "DelAsmBut"}, {"EDirBox", "SpeedButton5"}};
    for (const Removal& removal : removals) {
        for (const RemoveCase& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << removal.list << ", " << c.before.size() << " entries, selected " << c.selectedBefore);
            fill(list(removal.list), c.before, c.selectedBefore);
            press(*window, removal.button);
            EXPECT_EQ(linesOf(list(removal.list)), c.after);
            EXPECT_EQ(selected(list(removal.list)), c.selectedAfter);
        }
    }
}

TEST_F(SourcesWindow, ButtonsAndMenuEntriesRunTheCommands)
{
    addFile("AddCBut", QStringLiteral("/w/one.c"));
    ui.answer(QStringLiteral("/w/two.c"));
    chooseMenuEntry(*window, "Cfile1");
    addFile("AddAsmBut", QStringLiteral("/w/one.s"));
    ui.answer(QStringLiteral("/w/two.s"));
    chooseMenuEntry(*window, "Asmfile1");
    EXPECT_EQ(linesOf(list("CCodeBox")), (QStringList{"one", "two"}));
    EXPECT_EQ(linesOf(list("ACodeBox")), (QStringList{"one", "two"}));

    // No line is clicked before the removals: each add left its new entry selected, so "two" goes
    // first, and the selection then falls to "one" for the next command.
    press(*window, "DelCBut");
    chooseMenuEntry(*window, "Asmfile2");
    EXPECT_EQ(linesOf(list("CCodeBox")), QStringList{"one"});
    EXPECT_EQ(linesOf(list("ACodeBox")), QStringList{"one"});
    chooseMenuEntry(*window, "Cfile2");
    press(*window, "DelAsmBut");
    EXPECT_EQ(list("CCodeBox")->count() + list("ACodeBox")->count(), 0);

    browser()->setCurrentDirectory(makeDirectory(QStringLiteral("inc")));
    press(*window, "SpeedButton2");
    EXPECT_EQ(list("EDirBox")->count(), 1);
    press(*window, "SpeedButton5");
    EXPECT_EQ(list("EDirBox")->count(), 0);
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
}

TEST_F(SourcesWindow, IncludeDirectoryIsTheBrowsersDirectoryAndMayRepeat)
{
    const QString include = makeDirectory(QStringLiteral("include"));
    browser()->setCurrentDirectory(include);
    press(*window, "SpeedButton2");
    press(*window, "SpeedButton2");
    // cleanPath() drops the trailing separator that makeDirectory() added, so the entries are
    // expected without it.
    const QString expected = QDir::toNativeSeparators(QDir::cleanPath(include));
    EXPECT_EQ(linesOf(list("EDirBox")), (QStringList{expected, expected}));
    EXPECT_EQ(selected(list("EDirBox")), 1);
}

TEST_F(SourcesWindow, ChoosingTheMainFileSetsTargetTargDirAndMovesTheBrowser)
{
    const QString project = makeDirectory(QStringLiteral("project"));
    loadProject("[Settings]\nTargDir=\nCCode 0=util\n");
    // Two adds: the C dialog was last opened where the first left LastSrcDir, "/first/".
    addFile("AddCBut", QStringLiteral("/first/a.c"));
    // After this add the last source directory is "/second/", yet the main file's dialog is
    // expected in "/first/": it follows the folder where the C dialog last opened, not the last
    // file's folder.
    addFile("AddCBut", QStringLiteral("/second/b.c"));
    // The makefile view needs text first, or finding it empty later would prove nothing.
    press(*window, "BitBtn1");
    ASSERT_FALSE(makefileText().isEmpty());

    const std::size_t dialogsBefore = ui.dialogs.size();
    chooseMainFile(project + QStringLiteral("main.c"));

    ASSERT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
    ASSERT_EQ(ui.dialogs.size(), dialogsBefore + 1);
    EXPECT_EQ(ui.dialogs.back().initialDirectory, QStringLiteral("/first/"));
    EXPECT_EQ(ui.dialogs.back().filter, QStringLiteral("*.c"));
    EXPECT_EQ(target(), QStringLiteral("main"));
    EXPECT_EQ(sourceDialogFolder(), project);
    EXPECT_EQ(browser()->currentDirectory(), QDir::toNativeSeparators(QDir::cleanPath(project)));
    EXPECT_TRUE(makefileText().isEmpty());
    // Choosing a main file leaves the source list alone: "util" came from the project, "a" and "b"
    // from the adds.
    EXPECT_EQ(linesOf(list("CCodeBox")), (QStringList{"util", "a", "b"}));
    // LastSrcDir is as the adds left it: the dialogs open there once TargDir is empty again.
    loadProject("[Settings]\nTargDir=\n");
    EXPECT_EQ(sourceDialogFolder(), "/second/");
}

// The target and its directory survive the cancel, while the generated makefile text does not.
TEST_F(SourcesWindow, CancellingTheMainFileStillEmptiesTheMakefileView)
{
    const QString kept = makeDirectory(QStringLiteral("kept"));
    loadProject("[Settings]\nTarget=main\nTargDir=" + kept.toUtf8() + "\n");
    press(*window, "BitBtn1");
    ASSERT_FALSE(makefileText().isEmpty());
    ui.answer(std::nullopt);
    doubleClick(control(*window, "Target"));
    EXPECT_EQ(target(), QStringLiteral("main"));
    EXPECT_EQ(sourceDialogFolder(), kept);
    EXPECT_TRUE(makefileText().isEmpty());
}

TEST_F(SourcesWindow, MainFileInAMissingDirectoryIsReportedAfterTargetIsSet)
{
    // This directory is only named, not created, so the browser cannot move there.
    const QString missing = QDir(scratch.path()).filePath(QStringLiteral("gone")) + QDir::separator();
    const QString before = browser()->currentDirectory();
    chooseMainFile(missing + QStringLiteral("main.c"));
    ASSERT_EQ(ui.errors.size(), 1);
    EXPECT_TRUE(ui.errors[0].contains(missing)) << ui.errors[0].toStdString();
    EXPECT_EQ(target(), QStringLiteral("main"));
    // The target and TargDir already hold the new values when the browser's move fails, and they
    // are not rolled back; only the browser stays where it was.
    EXPECT_EQ(sourceDialogFolder(), missing);
    EXPECT_EQ(browser()->currentDirectory(), before);
}

} // namespace
