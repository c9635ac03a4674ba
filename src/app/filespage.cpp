#include "app/filespage.h"

#include "app/controlbuilders.h"
#include "app/directorybrowser.h"
#include "app/pointerawareview.h"
#include "app/singlechoicelist.h"
#include "app/listboxes.h"
#include "app/shownbytes.h"
#include "app/targetedit.h"
#include "ini/storedtext.h"
#include "project/appfiles.h"
#include "project/choices.h"
#include "project/project.h"
#include "project/sourceentries.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>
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

// A stored position as the drop-down list applies it.
void select(QComboBox* box, int stored)
{
    box->setCurrentIndex(kestrane::appliedPosition(stored, box->count()));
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

    connect(MicroBox, &SingleChoiceList::choiceMade, this, &FilesPage::processorChosen);
    connect(Target, &TargetEdit::chooseRequested, this, &FilesPage::mainFileChoiceRequested);
    connect(AddCBut, &QToolButton::clicked, this, &FilesPage::addCFileRequested);
    connect(DelCBut, &QToolButton::clicked, this, &FilesPage::removeCFileRequested);
    connect(AddAsmBut, &QToolButton::clicked, this, &FilesPage::addAsmFileRequested);
    connect(DelAsmBut, &QToolButton::clicked, this, &FilesPage::removeAsmFileRequested);
    connect(SpeedButton2, &QToolButton::clicked, this, &FilesPage::addIncludeDirectoryRequested);
    connect(SpeedButton5, &QToolButton::clicked, this, &FilesPage::removeIncludeDirectoryRequested);
    reportChanges({OptimizeBox, CStdBox, FormatBox, Target}, this, [this] { emit edited(); });
}

QLayout* FilesPage::firstColumn()
{
    OptimizeBox = fixedList("OptimizeBox", kestrane::OptimizeChoices, this);
    MicroBox = named(new SingleChoiceList(this), "MicroBox");
    MicroBox->setToolTip(QStringLiteral("The Processor to compile for"));
    MicroBox->setUniformItemSizes(true); // thousands of entries lay out at once
    DatVersion = named(new QPlainTextEdit(this), "DatVersion");
    DatVersion->setReadOnly(true);
    DatVersion->setToolTip(QStringLiteral("Processor .dat file version"));
    QFont bold = DatVersion->font();
    bold.setBold(true);
    DatVersion->setFont(bold);
    // After the face: the text is laid out once, in it.
    DatVersion->setPlainText(QStringLiteral("DatVersion"));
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
    CCodeBox = named(new PointerAwareView<QListWidget>(this), "CCodeBox");
    CCodeBox->setToolTip(QStringLiteral("C files to include in the build"));
    AddCBut = pictureButton("AddCBut", Picture::AddFile, QStringLiteral("Add C file"), this);
    DelCBut = pictureButton("DelCBut", Picture::Bin, QStringLiteral("Remove C file"), this);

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
    ACodeBox = named(new PointerAwareView<QListWidget>(this), "ACodeBox");
    ACodeBox->setToolTip(QStringLiteral("Assembler files to include in the build"));
    AddAsmBut = pictureButton("AddAsmBut", Picture::AddFile, QStringLiteral("Add assembler file"), this);
    DelAsmBut = pictureButton("DelAsmBut", Picture::Bin, QStringLiteral("Remove assembler file"), this);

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
    EDirBox = named(new PointerAwareView<QListWidget>(this), "EDirBox");
    EDirBox->setToolTip(QStringLiteral("Directories other than the target file's to include."));
    SpeedButton2 = pictureButton("SpeedButton2", Picture::ArrowUp, QString(), this);
    SpeedButton5 = pictureButton("SpeedButton5", Picture::Bin, QString(), this);
    DirectoryListBox1 = named(new DirectoryBrowser(this), "DirectoryListBox1");
    DirectoryListBox1->setToolTip(QStringLiteral("Browse for a directory to add"));

    auto* column = new QVBoxLayout;
    column->addWidget(caption(QStringLiteral("Include directories"), this));
    column->addWidget(EDirBox, 1);
    column->addLayout(buttonRow(SpeedButton2, SpeedButton5));
    column->addWidget(DirectoryListBox1, 2);
    return column;
}

// The project goes in with the controls' signals on: whoever watches them sees the change.
void FilesPage::show(const kestrane::Project& project)
{
    select(FormatBox, project.format);
    select(OptimizeBox, project.optimize);
    select(CStdBox, project.cStandard);
    Target->setText(shownText(project.target));
    targetDirectory_ = project.targetDirectory;
    fillList(CCodeBox, project.cFiles);
    fillList(ACodeBox, project.asmFiles);
    shown_.target = project.target;
    shown_.cFiles = project.cFiles;
    shown_.asmFiles = project.asmFiles;
    // A project without include directories leaves the list as it is.
    if (project.includeDirs) {
        fillList(EDirBox, *project.includeDirs);
        shown_.includeDirs = *project.includeDirs;
    }
}

void FilesPage::readInto(kestrane::Project& project) const
{
    project.microBox = selectedRow(MicroBox);
    if (project.microBox >= 0)
        project.microName = MicroBox->item(project.microBox)->text().toStdString();
    project.format = FormatBox->currentIndex();
    project.optimize = OptimizeBox->currentIndex();
    project.cStandard = CStdBox->currentIndex();
    project.target = kestrane::storedTextFor(Target->text().toStdString(), shown_.target);
    project.targetDirectory = targetDirectory_;
    project.cFiles = kestrane::storedTextsFor(entriesOf(CCodeBox), shown_.cFiles);
    project.asmFiles = kestrane::storedTextsFor(entriesOf(ACodeBox), shown_.asmFiles);
    project.includeDirs = kestrane::storedTextsFor(entriesOf(EDirBox), shown_.includeDirs);
}

// Added in one step: thousands of entries would otherwise each lay the list out again.
void FilesPage::showProcessors(const QStringList& names)
{
    const QSignalBlocker quiet(MicroBox);
    MicroBox->clear();
    MicroBox->addItems(names);
    MicroBox->setCurrentRow(MicroBox->count() > 0 ? 0 : -1);
}

int FilesPage::selectedProcessor() const
{
    return selectedRow(MicroBox);
}

void FilesPage::showLoadedProcessor(int row)
{
    if (selectedRow(MicroBox) != row) {
        const QSignalBlocker quiet(MicroBox);
        MicroBox->setCurrentRow(row);
    }
    MicroBox->keep(row);
}

void FilesPage::returnToLoadedProcessor()
{
    MicroBox->returnToKept();
}

void FilesPage::scrollToSelectedProcessor()
{
    MicroBox->scrollToSelected();
}

void FilesPage::showDescriptionVersion(const std::string& version)
{
    DatVersion->setPlainText(QString::fromStdString(version));
}

std::string FilesPage::sourceFolder() const
{
    return targetDirectory_.empty() ? lastSourceDirectory_ : targetDirectory_;
}

QString FilesPage::makefileFolder() const
{
    const std::string browsable = kestrane::utf8Directory(targetDirectory_);
    return browsable.empty() ? DirectoryListBox1->currentDirectory() : QString::fromStdString(browsable);
}

QListWidget* FilesPage::sources(SourceList list) const
{
    return list == SourceList::C ? CCodeBox : ACodeBox;
}

void FilesPage::addSource(SourceList list, const std::optional<std::string>& chosenPath)
{
    if (chosenPath) {
        lastSourceDirectory_ = kestrane::directoryPart(*chosenPath);
        const std::string name = kestrane::namePart(*chosenPath);
        const std::string entry = list == SourceList::C ? kestrane::cListEntry(name) : kestrane::asmListEntry(name);
        sources(list)->addItem(QString::fromStdString(entry));
    }
    selectLast(sources(list));
}

void FilesPage::removeSelectedSource(SourceList list)
{
    removeSelected(sources(list));
}

void FilesPage::addBrowsedIncludeDirectory()
{
    EDirBox->addItem(DirectoryListBox1->currentDirectory());
    selectLast(EDirBox);
}

void FilesPage::removeSelectedIncludeDirectory()
{
    removeSelected(EDirBox);
}

void FilesPage::chooseMainFile(const std::string& path)
{
    targetDirectory_ = kestrane::directoryPart(path);
    Target->setText(QString::fromStdString(kestrane::cListEntry(kestrane::namePart(path))));
    DirectoryListBox1->setCurrentDirectory(QString::fromStdString(targetDirectory_));
}

// A TargDir named in another code page than UTF-8 (a project from Windows) is no path the browser
// can hold: it shows the nearest directory above it that it can.
void FilesPage::moveBrowserToTargetDirectory()
{
    if (const std::string browsable = kestrane::utf8Directory(targetDirectory_); !browsable.empty())
        DirectoryListBox1->setCurrentDirectory(QString::fromStdString(browsable));
}
