// "Create Makefile" and "Save MakeFile": the project in the controls into a makefile, and the makefile to disk.
#include "app/mainwindow.h"

#include "app/directorybrowser.h"
#include "app/filespage.h"
#include "app/makefilepage.h"
#include "makefile/generator.h"
#include "makefile/projectsettings.h"
#include "project/project.h"

#include <QPlainTextEdit>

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
    SaveDialog1.initialDirectory = files_->DirectoryListBox1->currentDirectory();
    if (!ui_.runFileDialog(this, SaveDialog1))
        return;
    kestrane::saveMakefile(SaveDialog1.fileName.toStdString(), makefile_->makefileLines());
}
