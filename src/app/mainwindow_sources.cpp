// The "Files" page: the C and assembler lists, the include directories and the main C file.
#include "app/mainwindow.h"

#include "app/directorybrowser.h"
#include "app/filespage.h"
#include "app/listboxes.h"
#include "app/makefilepage.h"
#include "app/targetedit.h"
#include "project/appfiles.h"
#include "project/sourceentries.h"

#include <QListWidget>
#include <QPlainTextEdit>

void TForm1::AddCButClick()
{
    AddCFile();
}
void TForm1::AddAsmButClick()
{
    AddAsmFile();
}
void TForm1::DelCButClick()
{
    DelCFile();
}
void TForm1::DelAsmButClick()
{
    DelAsmFile();
}

void TForm1::AddCFile()
{
    addSourceFile(OpenDialog1, files_->CCodeBox, kestrane::cListEntry);
}
void TForm1::AddAsmFile()
{
    addSourceFile(OpenDialog2, files_->ACodeBox, kestrane::asmListEntry);
}

// The dialog opens in the main file's directory, else where the last source came from; even a
// cancelled add selects the last entry.
void TForm1::addSourceFile(FileDialog& dialog, QListWidget* list, std::string (*listEntry)(std::string_view))
{
    const std::string& opensIn = state_.targetDir.empty() ? state_.lastSourceDir : state_.targetDir;
    dialog.initialDirectory = QString::fromStdString(opensIn);
    if (ui_.runFileDialog(this, dialog)) {
        const std::string chosen = dialog.fileName.toStdString();
        state_.lastSourceDir = kestrane::directoryPart(chosen);
        list->addItem(QString::fromStdString(listEntry(kestrane::namePart(chosen))));
    }
    selectLast(list);
}

void TForm1::DelCFile()
{
    removeSelected(files_->CCodeBox);
}
void TForm1::DelAsmFile()
{
    removeSelected(files_->ACodeBox);
}
void TForm1::SpeedButton5Click()
{
    removeSelected(files_->EDirBox);
}

void TForm1::SpeedButton2Click()
{
    files_->EDirBox->addItem(files_->DirectoryListBox1->currentDirectory());
    selectLast(files_->EDirBox);
}

void TForm1::TargetDblClick()
{
    // A makefile made for another main file would mislead, so the view empties even on cancel.
    makefile_->MakeEdit->clear();
    // The dialog opens wherever the last add left it.
    if (!ui_.runFileDialog(this, OpenDialog1))
        return;
    const std::string chosen = OpenDialog1.fileName.toStdString();
    state_.targetDir = kestrane::directoryPart(chosen);
    files_->Target->setText(QString::fromStdString(kestrane::cListEntry(kestrane::namePart(chosen))));
    files_->DirectoryListBox1->setCurrentDirectory(QString::fromStdString(state_.targetDir));
}
