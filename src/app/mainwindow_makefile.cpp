// "Create Makefile" and "Save MakeFile": the project in the pages into a makefile, and the makefile to disk.
#include "app/mainwindow.h"

#include "app/filespage.h"
#include "app/makefilepage.h"
#include "makefile/generator.h"
#include "makefile/projectsettings.h"
#include "project/project.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

void TForm1::BitBtn1Click()
{
    MakeMakefile();
}

// A project the generator refuses leaves no makefile, rather than one of an earlier project; so
// does a lock-out the user declines.
bool TForm1::MakeMakefile()
{
    dropMakefile();
    const kestrane::Project project = projectFromControls();
    if (!confirmLockouts(state_.chipBytes,
                         project.avrdude.fuses,
                         project.avrdude.writeFuses,
                         QStringLiteral("when the makefile programs it (\"make program\", Program)")))
        return false;
    const kestrane::MakefileSettings settings =
        kestrane::makefileSettings(project, state_.fuses, kestrane::mainCFileExists(project));
    state_.makefile = kestrane::generateMakefile(settings);
    makefile_->showMakefile(state_.makefile);
    return true;
}

void TForm1::dropMakefile()
{
    state_.makefile.clear();
    makefile_->clearMakefile();
}

void TForm1::BitBtn3Click()
{
    saveMakefile();
}

void TForm1::saveMakefile()
{
    // Nothing to save would make the chosen file, perhaps the user's own makefile, empty.
    if (state_.makefile.empty())
        throw std::runtime_error("There is no makefile to save yet: create it with \"Create Makefile\" first.");
    // The page's text no longer follows the project (a clock or fuse changed since): saved as it
    // is, it would build the firmware for the old settings.
    if (makefileIsStale()
        && ui_.askYesNo(this,
                        QStringLiteral("The makefile on the Makefile page is older than the project. Create it "
                                       "again before saving?"))
        && !MakeMakefile())
        return;
    // Offered beside the main C file, under the name make looks for.
    const QString directory = files_->makefileFolder();
    SaveDialog1.initialDirectory = directory;
    SaveDialog1.fileName = QDir(directory).filePath(QStringLiteral("makefile"));
    if (!ui_.runFileDialog(this, SaveDialog1))
        return;
    const QString chosen = SaveDialog1.fileName;
    if (QFileInfo::exists(chosen)
        && !ui_.askYesNo(
            this, QStringLiteral("The file %1 already exists. Replace it?").arg(QDir::toNativeSeparators(chosen))))
        return;
    kestrane::saveMakefile(chosen.toStdString(), state_.makefile);
}
