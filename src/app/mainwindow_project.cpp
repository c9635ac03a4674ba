// Projects: the four Project menu commands, reading and writing project files, and the
// recent-projects entries behind them.
#include "app/mainwindow.h"

#include "app/directorybrowser.h"
#include "app/listentries.h"
#include "app/targetedit.h"
#include "project/choices.h"
#include "project/project.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QMenu>
#include <QSignalBlocker>

#include <algorithm>
#include <string>
#include <vector>

namespace {

void select(QComboBox* box, int stored)
{
    box->setCurrentIndex(kestrane::appliedPosition(stored, box->count()));
}

void fill(QListWidget* list, const std::vector<std::string>& entries)
{
    list->clear();
    for (const std::string& entry : entries)
        list->addItem(QString::fromStdString(entry));
}

} // namespace

void TForm1::New1Click()
{
    if (!ui().runFileDialog(this, PSaveDialogue))
        return;
    ProjectFileName = PSaveDialogue.fileName;
    POpenDialog.fileName = ProjectFileName;
    SaveProject(ProjectFileName);
}

void TForm1::Load1Click()
{
    if (!ui().runFileDialog(this, POpenDialog))
        return;
    ProjectFileName = POpenDialog.fileName;
    PSaveDialogue.fileName = ProjectFileName;
    LoadProject(ProjectFileName);
}

void TForm1::Save1Click()
{
    if (ProjectFileName.isEmpty()) {
        New1Click();
        return;
    }
    SaveProject(ProjectFileName);
}

void TForm1::SaveAs1Click()
{
    New1Click();
}

// A history entry loads the project it names, as Load does with a confirmed name; an empty
// entry names none, so it asks as Load does.
void TForm1::MyReloadHandler()
{
    const auto* entry = qobject_cast<const QAction*>(sender());
    const auto found = std::find(HistoryEntries.begin(), HistoryEntries.end(), entry);
    if (!entry || found == HistoryEntries.end()) {
        Load1Click();
        return;
    }
    const std::string& path = PastProjects[static_cast<std::size_t>(found - HistoryEntries.begin())];
    if (path.empty()) {
        Load1Click();
        return;
    }
    ProjectFileName = QString::fromStdString(path);
    POpenDialog.fileName = ProjectFileName;
    PSaveDialogue.fileName = ProjectFileName;
    LoadProject(ProjectFileName);
}

// The file is read whole first, then applied to the controls in a fixed order: a step that
// fails (no processor to load, a directory that is gone) leaves the earlier steps applied.
void TForm1::LoadProject(const QString& fileName)
{
    const kestrane::Project project = kestrane::loadProjectFile(fileName.toStdString());

    {
        const QSignalBlocker quiet(MicroBox);   // the load below is the one this step asks for
        selectRow(MicroBox, kestrane::appliedPosition(project.microBox, MicroBox->count()));
    }
    LoadMicro();

    select(FormatBox, project.format);
    select(OptimizeBox, project.optimize);
    select(CStdBox, project.cStandard);
    select(ProgrammerBox, project.programmer);
    select(PortBox, project.port);

    Target->setText(QString::fromStdString(project.target));
    TargDir = QString::fromStdString(project.targetDirectory);

    ProgWFlash->setChecked(project.writeFlash);
    ProgWEEProm->setChecked(project.writeEeprom);
    ProgNoReset->setChecked(project.runAfterProgramming);
    ProgECC->setChecked(project.enableCycleCounter);
    ProgAVer->setChecked(project.disableAutoVerify);
    ProgIVerbos->setChecked(project.increaseVerbosity);

    WrLFuse->setChecked(project.writeFuses[kestrane::FuseLow]);
    WrHFuse->setChecked(project.writeFuses[kestrane::FuseHigh]);
    WrEFuse->setChecked(project.writeFuses[kestrane::FuseExt]);
    WrBFuse->setChecked(project.writeFuses[kestrane::FuseBoot]);

    FuseBytes = project.fuses;

    fill(CCodeBox, project.cFiles);
    fill(ACodeBox, project.asmFiles);
    // The fuse list and displays follow the bytes just read before anything further can fail:
    // the makefile takes its fuse values from the displays and a save takes the bytes, so the
    // two must not disagree when the read ends early (a directory that is gone, as a project
    // from another system names).
    ShowFuses();

    if (!TargDir.isEmpty())
        DirectoryListBox1->setCurrentDirectory(TargDir);
    UpdateHistory();
    QCoreApplication::processEvents();
    ShowFuses();
}

void TForm1::SaveProject(const QString& fileName)
{
    kestrane::saveProjectFile(fileName.toStdString(), projectFromControls());
    UpdateHistory();
}

kestrane::Project TForm1::projectFromControls() const
{
    kestrane::Project project;
    project.microBox = selectedRow(MicroBox);
    project.format = FormatBox->currentIndex();
    project.optimize = OptimizeBox->currentIndex();
    project.cStandard = CStdBox->currentIndex();
    project.programmer = ProgrammerBox->currentIndex();
    project.port = PortBox->currentIndex();
    project.target = Target->text().toStdString();
    project.targetDirectory = TargDir.toStdString();
    project.writeFlash = ProgWFlash->isChecked();
    project.writeEeprom = ProgWEEProm->isChecked();
    project.runAfterProgramming = ProgNoReset->isChecked();
    project.enableCycleCounter = ProgECC->isChecked();
    project.disableAutoVerify = ProgAVer->isChecked();
    project.increaseVerbosity = ProgIVerbos->isChecked();
    project.writeFuses[kestrane::FuseLow] = WrLFuse->isChecked();
    project.writeFuses[kestrane::FuseHigh] = WrHFuse->isChecked();
    project.writeFuses[kestrane::FuseExt] = WrEFuse->isChecked();
    project.writeFuses[kestrane::FuseBoot] = WrBFuse->isChecked();
    project.fuses = FuseBytes;
    project.cFiles = listEntries(CCodeBox);
    project.asmFiles = listEntries(ACodeBox);
    return project;
}

void TForm1::LoadHistory()
{
    PastProjects = kestrane::loadHistoryFile(historyFile().toStdString());
    BuildHistoryMenu();
}

void TForm1::BuildHistoryMenu()
{
    for (int k = 0; k < kestrane::HistorySize; ++k) {
        const std::string caption = kestrane::historyCaption(k, PastProjects[static_cast<std::size_t>(k)]);
        // '&' in a path is a letter of the path, not an access key.
        auto* entry = new QAction(QString::fromStdString(caption).replace(QLatin1Char('&'), QStringLiteral("&&")),
                                  Project1);
        Project1->addAction(entry);
        connectHandler(entry, &TForm1::MyReloadHandler);
        HistoryEntries.push_back(entry);
    }
}

void TForm1::UpdateHistory()
{
    kestrane::moveToFront(PastProjects, ProjectFileName.toStdString());
    for (QAction* entry : HistoryEntries) {
        Project1->removeAction(entry);
        // The entry may be the one whose click is running now.
        entry->deleteLater();
    }
    HistoryEntries.clear();
    BuildHistoryMenu();
}

void TForm1::SaveHistory()
{
    kestrane::saveHistoryFile(historyFile().toStdString(), PastProjects);
}
