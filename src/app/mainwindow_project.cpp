// Projects: the four Project menu commands, the pages to and from a project, and
// the recent-projects entries behind the commands.
#include "app/mainwindow.h"

#include "app/filespage.h"
#include "app/mainmenu.h"
#include "app/programmerpage.h"
#include "app/shownbytes.h"
#include "ini/messagetext.h"
#include "ini/wholefile.h"
#include "micro/processorlist.h"
#include "project/processorchoice.h"
#include "project/project.h"
#include "version.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <stdexcept>

void TForm1::New1Click()
{
    if (mayDropUnsavedChanges())
        saveProjectAs();
}

void TForm1::SaveAs1Click()
{
    saveProjectAs();
}

void TForm1::saveProjectAs()
{
    if (!ui_.runFileDialog(this, PSaveDialogue))
        return;
    // A name typed without an extension would be hidden by the Load dialog's filter.
    PSaveDialogue.fileName =
        QString::fromStdString(kestrane::withProjectExtension(PSaveDialogue.fileName.toStdString()));
    state_.projectFileName = PSaveDialogue.fileName.toStdString();
    POpenDialog.fileName = PSaveDialogue.fileName;
    SaveProject(state_.projectFileName);
}

void TForm1::Load1Click()
{
    if (mayDropUnsavedChanges())
        openProject();
}

void TForm1::openProject()
{
    if (!ui_.runFileDialog(this, POpenDialog))
        return;
    state_.projectFileName = POpenDialog.fileName.toStdString();
    PSaveDialogue.fileName = POpenDialog.fileName;
    LoadProject(state_.projectFileName);
}

void TForm1::Save1Click()
{
    saveCurrentProject();
}

void TForm1::saveCurrentProject()
{
    if (state_.projectFileName.empty()) {
        saveProjectAs();
        return;
    }
    SaveProject(state_.projectFileName);
}

void TForm1::MyReloadHandler(int slot)
{
    if (mayDropUnsavedChanges())
        loadRecentProject(slot);
}

// A history entry loads the project it names, as Load does with a confirmed name; an empty
// entry names none, so it asks as Load does.
void TForm1::loadRecentProject(int slot)
{
    const std::string path = state_.pastProjects.at(static_cast<std::size_t>(slot));
    if (path.empty()) {
        openProject();
        return;
    }
    state_.projectFileName = path;
    POpenDialog.fileName = PSaveDialogue.fileName = QString::fromStdString(path);
    LoadProject(path);
}

// A processor name that the list lacks is reported once the load has gone on as for a position
// that names no entry.
void TForm1::LoadProject(const std::string& fileName)
{
    showTitle();
    const kestrane::Project project = kestrane::loadProjectFile(fileName);
    // MicroBox's entries are the processors of these files, in their order: reading the names back
    // from thousands of entries would cost more than the rest of the load.
    const kestrane::ProcessorChoice processor =
        kestrane::chooseProcessor(project, kestrane::processorNames(state_.processors));
    showProject(project, processor.position);
    if (fileName == state_.files.settingsFile())
        state_.settingsLoaded = true;
    // A directory that is gone (as a project from another system names) ends the load here, with
    // everything the project holds in the window.
    files_->moveBrowserToTargetDirectory();
    UpdateHistory();
    QCoreApplication::processEvents();
    ShowFuses();
    if (!processor.missingName.empty())
        throw std::runtime_error("Project " + kestrane::nativePath(fileName) + " names the processor "
                                 + kestrane::quotedValue(processor.missingName) + ", which has no description in "
                                 + kestrane::nativePath(state_.files.appDir) + "; the first processor is selected.");
}

void TForm1::SaveProject(const std::string& fileName)
{
    showTitle();
    const kestrane::Project project = projectFromControls();
    kestrane::saveProjectFile(fileName, project);
    state_.storedProject = project;
    UpdateHistory();
}

void TForm1::showTitle()
{
    const QString program =
        QStringLiteral("Kestrane ") + QLatin1String(kestrane::Version.data(), kestrane::Version.size());
    if (state_.projectFileName.empty()) {
        setWindowTitle(program + QStringLiteral("[*]"));
        return;
    }
    // A "[*]" in the file name is text of the name: doubled, Qt shows it as it is.
    const QString name = QFileInfo(shownText(state_.projectFileName))
                             .fileName()
                             .replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(name + QStringLiteral("[*] \u2014 ") + program);
}

void TForm1::showModified()
{
    setWindowModified(hasUnsavedChanges());
    showMakefileAge();
}

bool TForm1::hasUnsavedChanges() const
{
    return projectFromControls() != state_.storedProject;
}

bool TForm1::mayDropUnsavedChanges()
{
    if (!hasUnsavedChanges())
        return true;
    const QString project =
        state_.projectFileName.empty()
            ? QStringLiteral("The project")
            : QStringLiteral("The project %1").arg(QFileInfo(shownText(state_.projectFileName)).fileName());
    switch (ui_.askUnsavedChanges(this, project + QStringLiteral(" has unsaved changes. Save them?"))) {
    case UiServices::UnsavedChanges::Save:
        saveCurrentProject();
        // A save whose name was asked for and not given saved nothing.
        return !hasUnsavedChanges();
    case UiServices::UnsavedChanges::Discard:
        return true;
    case UiServices::UnsavedChanges::Cancel:
        break;
    }
    return false;
}

kestrane::Project TForm1::projectFromControls() const
{
    kestrane::Project project;
    files_->readInto(project);
    programmer_->readInto(project);
    project.avrdude.fuses = state_.fuses.bytes();
    return project;
}

// The project goes into the window in a fixed order: a step that fails (no processor to load) leaves
// the earlier steps applied. microRow: the processor's row as chooseProcessor() finds it.
void TForm1::showProject(const kestrane::Project& project, int microRow)
{
    loadProcessor(microRow);
    files_->scrollToSelectedProcessor();
    files_->show(project);
    programmer_->show(project);
    state_.fuses.setBytes(project.avrdude.fuses);
    // The fuse list and displays show the bytes just read before anything further can fail.
    ShowFuses();
    // The pages show the project as read: nothing is unsaved, even when moving the browser fails.
    state_.storedProject = projectFromControls();
}

void TForm1::LoadHistory()
{
    state_.loadHistory();
    BuildHistoryMenu();
}

void TForm1::BuildHistoryMenu()
{
    menu_->showRecentProjects(state_.pastProjects);
}

void TForm1::UpdateHistory()
{
    state_.rememberProject();
    BuildHistoryMenu();
}

void TForm1::SaveHistory()
{
    state_.saveHistory();
    BuildHistoryMenu();
}
