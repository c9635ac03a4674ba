// "Create Makefile" and "Save MakeFile": the project in the controls into a makefile, and the makefile to disk.
#include "app/mainwindow.h"

#include "app/directorybrowser.h"
#include "app/filespage.h"
#include "app/makefilepage.h"
#include "makefile/generator.h"
#include "makefile/projectsettings.h"
#include "project/project.h"

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <stdexcept>

void TForm1::BitBtn1Click()
{
    MakeMakefile();
}

void TForm1::MakeMakefile()
{
    makefile_->MakeEdit->clear();
    const kestrane::MakefileSettings settings =
        kestrane::makefileSettings(projectFromControls(), state_.fuses.description());
    makefile_->showMakefile(kestrane::generateMakefile(settings));
}

void TForm1::BitBtn3Click()
{
    // An empty view would make the chosen file, perhaps the user's own makefile, empty.
    if (makefile_->MakeEdit->document()->isEmpty())
        throw std::runtime_error("There is no makefile to save yet: create it with \"Create Makefile\" first.");
    // Offered beside the main C file, under the name make looks for.
    const QString directory = state_.targetDir.empty() ? files_->DirectoryListBox1->currentDirectory()
                                                       : QString::fromStdString(state_.targetDir);
    SaveDialog1.initialDirectory = directory;
    SaveDialog1.fileName = QDir(directory).filePath(QStringLiteral("makefile"));
    if (!ui_.runFileDialog(this, SaveDialog1))
        return;
    const QString chosen = SaveDialog1.fileName;
    if (QFileInfo::exists(chosen)
        && !ui_.askYesNo(
            this, QStringLiteral("The file %1 already exists. Replace it?").arg(QDir::toNativeSeparators(chosen))))
        return;
    kestrane::saveMakefile(chosen.toStdString(), makefile_->makefileLines());
}
