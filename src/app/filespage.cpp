#include "app/filespage.h"

#include "app/controlbuilders.h"
#include "app/directorybrowser.h"
#include "app/singlechoicelist.h"
#include "app/targetedit.h"
#include "project/choices.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QHBoxLayout* buttonRow(QToolButton* first, QToolButton* second)
{
    auto* row = new QHBoxLayout;
    row->addWidget(first);
    row->addWidget(second);
    row->addStretch();
    return row;
}

} // namespace

FilesPage::FilesPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FilesPage"));
    auto* columns = new QHBoxLayout(this);
    columns->addLayout(firstColumn(), 2);
    columns->addLayout(secondColumn(), 2);
    columns->addLayout(thirdColumn(), 2);
    columns->addLayout(fourthColumn(), 3);
}

QLayout* FilesPage::firstColumn()
{
    OptimizeBox = fixedList("OptimizeBox", kestrane::OptimizeChoices, this);
    MicroBox = named(new SingleChoiceList(this), "MicroBox");
    MicroBox->setToolTip(QStringLiteral("The Processor to compile for"));
    MicroBox->setUniformItemSizes(true); // thousands of entries lay out at once
    DatVersion = named(new QPlainTextEdit(QStringLiteral("DatVersion"), this), "DatVersion");
    DatVersion->setReadOnly(true);
    DatVersion->setToolTip(QStringLiteral("Processor .dat file version"));
    QFont bold = DatVersion->font();
    bold.setBold(true);
    DatVersion->setFont(bold);
    DatVersion->setMaximumHeight(60);

    auto* column = new QVBoxLayout;
    column->addWidget(caption(QStringLiteral("Optimization level"), this));
    column->addWidget(OptimizeBox);
    column->addWidget(caption(QStringLiteral("Microcontroller"), this));
    column->addWidget(MicroBox, 1);
    column->addWidget(caption(QStringLiteral("Dat file vesion"), this));
    column->addWidget(DatVersion);
    return column;
}

QLayout* FilesPage::secondColumn()
{
    CStdBox = fixedList("CStdBox", kestrane::CStandardChoices, this);
    Target = named(new TargetEdit(this), "Target");
    Target->setToolTip(
        QStringLiteral("The Main C file.\n"
                       "Its name is the makefile's TARGET: the program is built as name.elf and name.hex,\n"
                       "which \"make program\" writes to the chip. It is compiled even when C Files doesn't list it.\n"
                       "Its directory is where Save MakeFile offers to save the makefile.\n"
                       "Double-click, or press F4, to choose it."));
    CCodeBox = named(new QListWidget(this), "CCodeBox");
    CCodeBox->setToolTip(QStringLiteral("C files to include in the build"));
    AddCBut = pictureButton("AddCBut", QStyle::SP_FileDialogNewFolder, QStringLiteral("Add C file"), this);
    DelCBut = pictureButton("DelCBut", QStyle::SP_TrashIcon, QStringLiteral("Remove C file"), this);

    auto* column = new QVBoxLayout;
    column->addWidget(caption(QStringLiteral("C Standard"), this));
    column->addWidget(CStdBox);
    column->addWidget(caption(QStringLiteral("Target C file"), this));
    column->addWidget(Target);
    column->addWidget(caption(QStringLiteral("C Files"), this));
    column->addWidget(CCodeBox, 1);
    column->addLayout(buttonRow(AddCBut, DelCBut));
    return column;
}

QLayout* FilesPage::thirdColumn()
{
    FormatBox = fixedList("FormatBox", kestrane::FormatChoices, this);
    ACodeBox = named(new QListWidget(this), "ACodeBox");
    ACodeBox->setToolTip(QStringLiteral("Assembler files to include in the build"));
    AddAsmBut = pictureButton("AddAsmBut", QStyle::SP_FileDialogNewFolder, QStringLiteral("Add assembler file"), this);
    DelAsmBut = pictureButton("DelAsmBut", QStyle::SP_TrashIcon, QStringLiteral("Remove assembler file"), this);

    auto* column = new QVBoxLayout;
    column->addWidget(caption(QStringLiteral("Output Format"), this));
    column->addWidget(FormatBox);
    column->addWidget(caption(QStringLiteral("Assembly Files"), this));
    column->addWidget(ACodeBox, 1);
    column->addLayout(buttonRow(AddAsmBut, DelAsmBut));
    return column;
}

QLayout* FilesPage::fourthColumn()
{
    EDirBox = named(new QListWidget(this), "EDirBox");
    EDirBox->setToolTip(QStringLiteral("Directories other than the target file's to include."));
    SpeedButton2 = pictureButton("SpeedButton2", QStyle::SP_ArrowUp, QString(), this);
    SpeedButton5 = pictureButton("SpeedButton5", QStyle::SP_TrashIcon, QString(), this);
    DirectoryListBox1 = named(new DirectoryBrowser(this), "DirectoryListBox1");
    DirectoryListBox1->setToolTip(QStringLiteral("Browse for a directory to add"));

    auto* column = new QVBoxLayout;
    column->addWidget(caption(QStringLiteral("Include directories"), this));
    column->addWidget(EDirBox, 1);
    column->addLayout(buttonRow(SpeedButton2, SpeedButton5));
    column->addWidget(DirectoryListBox1, 2);
    return column;
}
