// Unsaved changes are never dropped without asking: Load, New, a recent project and closing the
// window ask whether to save them, drop them or stay.
#include "projectfixture.h"

#include "common/files.h"

#include <functional>

namespace {

using Answer = UiServices::UnsavedChanges;

class UnsavedChanges : public ProjectWindow {
protected:
    // A named project with one change unsaved, and another project to go to.
    void openWithAChange()
    {
        program.write("other.Prj", "[Settings]\nTarget=other\n");
        program.write("History.Lst", "[Past Projects]\n0=" + path("other.Prj").toUtf8() + "\n");
        open();
        ui.answer(project());
        ASSERT_TRUE(choose("SaveAs1"));
        click(control(*window, "ProgECC"));
        ASSERT_TRUE(window->isWindowModified());
    }

    QString project() const { return path("kept.Prj"); }
    bool changeSaved() const { return readFile(project()).contains("Enable_Cycle_Counter=1"); }
    QString target() const { return control<QLineEdit>(*window, "Target")->text(); }

    // The commands that would drop the change; each returns whether it went on.
    const std::vector<std::pair<const char*, std::function<bool()>>> commands{
        {"Load",
         [this] {
             ui.answer(path("other.Prj"));
             chooseMenuEntry(*window, "Load1");
             return target() == "other";
         }},
        {"recent project",
         [this] {
             for (QAction* entry : recentProjectEntries(*window))
                 if (entry->text().endsWith("other.Prj"))
                     entry->trigger();
             return target() == "other";
         }},
        {"New",
         [this] {
             ui.answer(path("new.Prj"));
             chooseMenuEntry(*window, "New1");
             return QFile::exists(path("new.Prj"));
         }},
        {"close", [this] { return window->close(); }},
    };
};

TEST_F(UnsavedChanges, EachAnswerForEachCommand)
{
    for (const auto& [command, run] : commands) {
        for (const Answer answer : {Answer::Cancel, Answer::Discard, Answer::Save}) {
            SCOPED_TRACE(std::string(command) + " answered " + std::to_string(static_cast<int>(answer)));
            openWithAChange();
            ui.unsavedAnswer = answer;
            const std::size_t dialogs = ui.dialogs.size();
            const bool wentOn = run();
            ASSERT_EQ(ui.unsavedQuestions.size(), 1);
            EXPECT_EQ(ui.unsavedQuestions[0], "The project kept.Prj has unsaved changes. Save them?");
            EXPECT_EQ(wentOn, answer != Answer::Cancel);
            EXPECT_EQ(changeSaved(), answer == Answer::Save);
            if (answer == Answer::Cancel) {
                EXPECT_TRUE(window->isVisible());
                EXPECT_TRUE(window->isWindowModified()) << "the change is still there";
                EXPECT_EQ(ui.dialogs.size(), dialogs) << "no dialog was shown";
            }
            EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join('\n').toStdString();
            window.reset();
            ui = ScriptedUi();
            QFile::remove(path("new.Prj"));
            QFile::remove(path("Settings.ini"));
        }
    }
}

// Nothing unsaved, nothing asked; a close still keeps the window's state after "Discard".
TEST_F(UnsavedChanges, AskedOnlyWhileSomethingIsUnsaved)
{
    openWithAChange();
    ASSERT_TRUE(choose("Save1"));
    for (const auto& [command, run] : commands) {
        SCOPED_TRACE(command);
        EXPECT_TRUE(run());
        EXPECT_TRUE(ui.unsavedQuestions.isEmpty());
    }
    window.reset();

    openWithAChange();
    ui.unsavedAnswer = Answer::Discard;
    ASSERT_TRUE(window->close());
    EXPECT_TRUE(readFile(path("Settings.ini")).contains("Enable_Cycle_Counter=1"));
    EXPECT_FALSE(changeSaved());
}

// "Save" for changes that have no project file yet asks for a name; cancelling that stays.
TEST_F(UnsavedChanges, SaveWithoutANameThatIsCancelledStays)
{
    program.write("other.Prj", "[Settings]\nTarget=other\n");
    open();
    click(control(*window, "ProgECC"));
    ui.unsavedAnswer = Answer::Save;
    ui.answer(std::nullopt); // the Save As dialog
    ui.answer(path("other.Prj"));
    chooseMenuEntry(*window, "Load1");
    EXPECT_EQ(ui.unsavedQuestions, QStringList{"The project has unsaved changes. Save them?"});
    EXPECT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].kind, FileDialog::Save);
    EXPECT_NE(target(), "other");
    EXPECT_TRUE(control<QCheckBox>(*window, "ProgECC")->isChecked());

    // A window without a project keeps its state in Settings.ini: closing it asks nothing.
    EXPECT_TRUE(window->close());
    EXPECT_EQ(ui.unsavedQuestions.size(), 1);
}

} // namespace
