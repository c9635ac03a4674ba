// The "Files" page's commands: the C and assembler lists, the include directories and the main C file.
#include "app/mainwindow.h"

#include "app/filespage.h"

#include <optional>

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
    addSourceFile(OpenDialog1, FilesPage::SourceList::C);
}
void TForm1::AddAsmFile()
{
    addSourceFile(OpenDialog2, FilesPage::SourceList::Assembler);
}

// The dialog opens in the main file's directory, else where the last source came from.
void TForm1::addSourceFile(FileDialog& dialog, FilesPage::SourceList list)
{
    dialog.initialDirectory = QString::fromStdString(files_->sourceFolder());
    std::optional<std::string> chosen;
    if (ui_.runFileDialog(this, dialog))
        chosen = dialog.fileName.toStdString();
    files_->addSource(list, chosen);
}

void TForm1::DelCFile()
{
    files_->removeSelectedSource(FilesPage::SourceList::C);
}
void TForm1::DelAsmFile()
{
    files_->removeSelectedSource(FilesPage::SourceList::Assembler);
}

void TForm1::SpeedButton2Click()
{
    files_->addBrowsedIncludeDirectory();
}

void TForm1::SpeedButton5Click()
{
    files_->removeSelectedIncludeDirectory();
}

void TForm1::TargetDblClick()
{
    chooseMainCFile();
}

void TForm1::chooseMainCFile()
{
    // A makefile made for another main file would mislead, so it goes even on cancel.
    dropMakefile();
    // The dialog opens wherever the last add left it.
    if (!ui_.runFileDialog(this, OpenDialog1))
        return;
    files_->chooseMainFile(OpenDialog1.fileName.toStdString());
}
