// The "Files" page: the C and assembler lists, the include directories and the main C file.
#include "app/mainwindow.h"

#include "app/directorybrowser.h"
#include "app/listentries.h"
#include "app/targetedit.h"
#include "project/appfiles.h"
#include "project/sourceentries.h"

#include <QListWidget>
#include <QPlainTextEdit>

#include <initializer_list>

namespace {

struct ChosenFile {
    QString directory;   // up to and including the last directory separator
    QString name;        // the rest
};

ChosenFile cut(const QString& path)
{
    const std::string full = path.toStdString();
    return {QString::fromStdString(kestrane::directoryPart(full)), QString::fromStdString(kestrane::namePart(full))};
}

QString cEntry(const QString& name) { return QString::fromStdString(kestrane::cListEntry(name.toStdString())); }
QString asmEntry(const QString& name) { return QString::fromStdString(kestrane::asmListEntry(name.toStdString())); }

void selectLast(QListWidget* list)
{
    selectRow(list, list->count() - 1);
}

// Removes the selected entry; the entry that moves into its place, or else the new last one,
// becomes the selection. With nothing selected nothing changes.
void removeSelected(QListWidget* list)
{
    int row = selectedRow(list);
    if (row == -1)
        return;
    delete list->takeItem(row);
    if (row >= list->count())
        --row;
    selectRow(list, row);
}

} // namespace

void TForm1::AddCButClick() { AddCFile(); }
void TForm1::AddAsmButClick() { AddAsmFile(); }
void TForm1::DelCButClick() { DelCFile(); }
void TForm1::DelAsmButClick() { DelAsmFile(); }

void TForm1::AddCFile()
{
    OpenDialog1.initialDirectory = TargDir.isEmpty() ? LastSrcDir : TargDir;
    if (ui().runFileDialog(this, OpenDialog1)) {
        const ChosenFile chosen = cut(OpenDialog1.fileName);
        LastSrcDir = chosen.directory;
        CCodeBox->addItem(cEntry(chosen.name));
    }
    selectLast(CCodeBox);
}

void TForm1::AddAsmFile()
{
    OpenDialog2.initialDirectory = TargDir.isEmpty() ? LastSrcDir : TargDir;
    if (ui().runFileDialog(this, OpenDialog2)) {
        const ChosenFile chosen = cut(OpenDialog2.fileName);
        LastSrcDir = chosen.directory;
        ACodeBox->addItem(asmEntry(chosen.name));
    }
    selectLast(ACodeBox);
}

void TForm1::DelCFile() { removeSelected(CCodeBox); }
void TForm1::DelAsmFile() { removeSelected(ACodeBox); }
void TForm1::SpeedButton5Click() { removeSelected(EDirBox); }

void TForm1::SpeedButton2Click()
{
    EDirBox->addItem(DirectoryListBox1->currentDirectory());
    selectLast(EDirBox);
}

void TForm1::TargetDblClick()
{
    // A makefile made for another main file would mislead, so the view empties even on cancel.
    MakeEdit->clear();
    // The dialog opens wherever the last add left it.
    if (!ui().runFileDialog(this, OpenDialog1))
        return;
    const ChosenFile chosen = cut(OpenDialog1.fileName);
    TargDir = chosen.directory;
    Target->setText(cEntry(chosen.name));
    DirectoryListBox1->setCurrentDirectory(TargDir);
}
