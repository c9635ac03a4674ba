// Projects: the four Project menu commands, the window's controls to and from a project, and
// the recent-projects entries behind the commands.
#include "app/mainwindow.h"

#include "app/directorybrowser.h"
#include "app/filespage.h"
#include "app/listboxes.h"
#include "app/portcombobox.h"
#include "app/programmercombobox.h"
#include "app/programmerpage.h"
#include "app/recentprojectsmenu.h"
#include "app/singlechoicelist.h"
#include "app/targetedit.h"
#include "ini/wholefile.h"
#include "micro/processorlist.h"
#include "project/choices.h"
#include "project/programmerchoice.h"
#include "project/processorchoice.h"
#include "project/project.h"
#include "version.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>

#include <stdexcept>

namespace {

void select(QComboBox* box, int stored)
{
    box->setCurrentIndex(kestrane::appliedPosition(stored, box->count()));
}

} // namespace

void TForm1::New1Click()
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
    if (!ui_.runFileDialog(this, POpenDialog))
        return;
    state_.projectFileName = POpenDialog.fileName.toStdString();
    PSaveDialogue.fileName = POpenDialog.fileName;
    LoadProject(state_.projectFileName);
}

void TForm1::Save1Click()
{
    if (state_.projectFileName.empty()) {
        New1Click();
        return;
    }
    SaveProject(state_.projectFileName);
}

void TForm1::SaveAs1Click()
{
    New1Click();
}

// A history entry loads the project it names, as Load does with a confirmed name; an empty
// entry names none, so it asks as Load does.
void TForm1::MyReloadHandler(int slot)
{
    const std::string path = state_.pastProjects.at(static_cast<std::size_t>(slot));
    if (path.empty()) {
        Load1Click();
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
    if (!state_.targetDir.empty())
        files_->DirectoryListBox1->setCurrentDirectory(QString::fromStdString(state_.targetDir));
    UpdateHistory();
    QCoreApplication::processEvents();
    ShowFuses();
    if (!processor.missingName.empty())
        throw std::runtime_error("Project " + kestrane::nativePath(fileName) + " names the processor "
                                 + processor.missingName + ", which has no description in "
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
    const QString name = QFileInfo(QString::fromStdString(state_.projectFileName))
                             .fileName()
                             .replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(name + QStringLiteral("[*] \u2014 ") + program);
}

void TForm1::showModified()
{
    setWindowModified(projectFromControls() != state_.storedProject);
}

kestrane::Project TForm1::projectFromControls() const
{
    kestrane::Project project;
    project.microBox = selectedRow(files_->MicroBox);
    if (project.microBox >= 0)
        project.microName = files_->MicroBox->item(project.microBox)->text().toStdString();
    project.format = files_->FormatBox->currentIndex();
    project.optimize = files_->OptimizeBox->currentIndex();
    project.cStandard = files_->CStdBox->currentIndex();
    kestrane::setProgrammer(project, programmer_->ProgrammerBox->selectedId());
    kestrane::setPort(project, programmer_->PortBox->port());
    project.target = files_->Target->text().toStdString();
    project.targetDirectory = state_.targetDir;
    project.cpuFrequency = programmer_->FCpuEdit->text().toStdString();
    project.cFiles = entriesOf(files_->CCodeBox);
    project.asmFiles = entriesOf(files_->ACodeBox);
    project.includeDirs = entriesOf(files_->EDirBox);
    project.writeFlash = programmer_->ProgWFlash->isChecked();
    project.writeEeprom = programmer_->ProgWEEProm->isChecked();
    project.runAfterProgramming = programmer_->ProgNoReset->isChecked();
    project.enableCycleCounter = programmer_->ProgECC->isChecked();
    project.disableAutoVerify = programmer_->ProgAVer->isChecked();
    project.increaseVerbosity = programmer_->ProgIVerbos->isChecked();
    project.baud = programmer_->ProgBaud->text().trimmed().toStdString();
    project.bitClock = programmer_->ProgBitClock->text().trimmed().toStdString();
    for (const kestrane::FuseByte& byte : kestrane::FuseByteTable)
        project.writeFuses[byte.index] = programmer_->fuseRow(byte.index).write->isChecked();
    project.fuses = state_.fuses.bytes();
    return project;
}

// The project goes into the controls in a fixed order: a step that fails (no processor to load,
// a directory that is gone) leaves the earlier steps applied. microRow: the processor's row as
// chooseProcessor() finds it.
void TForm1::showProject(const kestrane::Project& project, int microRow)
{
    SingleChoiceList* microBox = files_->MicroBox;
    loadProcessor(microRow);
    microBox->scrollToSelected();

    select(files_->FormatBox, project.format);
    select(files_->OptimizeBox, project.optimize);
    select(files_->CStdBox, project.cStandard);
    programmer_->ProgrammerBox->selectId(kestrane::programmerOf(project));
    programmer_->PortBox->selectPort(kestrane::portOf(project));

    files_->Target->setText(QString::fromStdString(project.target));
    state_.targetDir = project.targetDirectory;
    programmer_->FCpuEdit->setText(QString::fromStdString(project.cpuFrequency));

    programmer_->ProgWFlash->setChecked(project.writeFlash);
    programmer_->ProgWEEProm->setChecked(project.writeEeprom);
    programmer_->ProgNoReset->setChecked(project.runAfterProgramming);
    programmer_->ProgECC->setChecked(project.enableCycleCounter);
    programmer_->ProgAVer->setChecked(project.disableAutoVerify);
    programmer_->ProgIVerbos->setChecked(project.increaseVerbosity);
    programmer_->ProgBaud->setText(QString::fromStdString(project.baud));
    programmer_->ProgBitClock->setText(QString::fromStdString(project.bitClock));
    for (const kestrane::FuseByte& byte : kestrane::FuseByteTable)
        programmer_->fuseRow(byte.index).write->setChecked(project.writeFuses[byte.index]);
    state_.fuses.setBytes(project.fuses);

    fillList(files_->CCodeBox, project.cFiles);
    fillList(files_->ACodeBox, project.asmFiles);
    if (project.includeDirs)
        fillList(files_->EDirBox, *project.includeDirs);
    // The fuse list and displays show the bytes just read before anything further can fail.
    ShowFuses();
    // The controls show the project as read: nothing is unsaved, even when moving the browser fails.
    state_.storedProject = projectFromControls();
}

void TForm1::LoadHistory()
{
    state_.loadHistory();
    BuildHistoryMenu();
}

void TForm1::BuildHistoryMenu()
{
    recentProjects_->show(state_.pastProjects);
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
