#include "app/mainwindow.h"

#include "app/aboutform.h"
#include "app/directorybrowser.h"
#include "app/targetedit.h"
#include "makefile/template.h"
#include "project/choices.h"
#include "version.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

template <class Widget>
Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel* caption(const QString& text, QWidget* parent, bool bold = false)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setUnderline(true);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

template <std::size_t N>
QComboBox* fixedList(const char* name, const std::array<std::string_view, N>& entries, QWidget* parent)
{
    auto* box = named(new QComboBox(parent), name);
    for (std::string_view entry : entries)
        box->addItem(QString::fromLatin1(entry.data(), static_cast<qsizetype>(entry.size())));
    box->setEditable(false);
    box->setCurrentIndex(-1);
    return box;
}

QToolButton* pictureButton(const char* name, QStyle::StandardPixmap picture, const QString& hint, QWidget* parent)
{
    auto* button = named(new QToolButton(parent), name);
    button->setIcon(parent->style()->standardIcon(picture));
    button->setToolTip(hint);
    return button;
}

QLineEdit* fuseDisplay(const char* name, const QString& text, QWidget* parent)
{
    auto* edit = named(new QLineEdit(text, parent), name);
    edit->setReadOnly(true);
    return edit;
}

} // namespace

TForm1::TForm1(const QString& programFilePath, UiServices& ui, QWidget* parent)
    : QMainWindow(parent)
    , ui_(ui)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Kestrane ") + QLatin1String(kestrane::Version.data(), kestrane::Version.size()));
    setProperty("programFilePath", programFilePath);

    createMenus();
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    PageControl1 = named(new QTabWidget(central), "PageControl1");
    layout->addWidget(PageControl1, 1);
    setCentralWidget(central);
    createFilesPage();
    createProgrammerPage();
    createMakefilePage();
    createBottomPanel();
    PageControl1->setCurrentIndex(0);

    resize(639, 455);
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

    connectHandlers();
    guard([this] { FormCreate(); });
    AboutForm = new TAboutForm(this);
}

TForm1::~TForm1() = default;

void TForm1::createMenus()
{
    Project1 = named(menuBar()->addMenu(QStringLiteral("&Project")), "Project1");
    New1 = named(Project1->addAction(QStringLiteral("&New")), "New1");
    Load1 = named(Project1->addAction(QStringLiteral("&Load")), "Load1");
    Save1 = named(Project1->addAction(QStringLiteral("&Save")), "Save1");
    SaveAs1 = named(Project1->addAction(QStringLiteral("Save &As")), "SaveAs1");

    File1 = named(menuBar()->addMenu(QStringLiteral("&File")), "File1");
    Add1 = named(File1->addMenu(QStringLiteral("&Add")), "Add1");
    Asmfile1 = named(Add1->addAction(QStringLiteral("&Asm file")), "Asmfile1");
    Cfile1 = named(Add1->addAction(QStringLiteral("&C file")), "Cfile1");
    Delete1 = named(File1->addMenu(QStringLiteral("&Delete")), "Delete1");
    Asmfile2 = named(Delete1->addAction(QStringLiteral("&Asm file")), "Asmfile2");
    Cfile2 = named(Delete1->addAction(QStringLiteral("&C file")), "Cfile2");

    Programmer1 = named(menuBar()->addMenu(QStringLiteral("P&rogrammer")), "Programmer1");
    Port1 = named(Programmer1->addMenu(QStringLiteral("&Printer")), "Port1");
    Lpt11 = named(Port1->addAction(QStringLiteral("Lpt&1")), "Lpt11");
    Lpt21 = named(Port1->addAction(QStringLiteral("Lpt&2")), "Lpt21");
    Lpt41 = named(Port1->addAction(QStringLiteral("Lpt&3")), "Lpt41");
    Lpt42 = named(Port1->addAction(QStringLiteral("Lpt&4")), "Lpt42");
    Serial1 = named(Programmer1->addMenu(QStringLiteral("&Serial")), "Serial1");
    Comm11 = named(Serial1->addAction(QStringLiteral("Comm&1")), "Comm11");
    Comm21 = named(Serial1->addAction(QStringLiteral("Comm&2")), "Comm21");
    Comm31 = named(Serial1->addAction(QStringLiteral("Comm&3")), "Comm31");
    Comm41 = named(Serial1->addAction(QStringLiteral("Comm&4")), "Comm41");

    About1 = named(menuBar()->addAction(QStringLiteral("&About")), "About1");
}

void TForm1::createFilesPage()
{
    FilesPage = named(new QWidget(PageControl1), "FilesPage");
    PageControl1->addTab(FilesPage, QStringLiteral("Files"));
    auto* columns = new QHBoxLayout(FilesPage);

    auto* column1 = new QVBoxLayout;
    OptimizeBox = fixedList("OptimizeBox", kestrane::OptimizeChoices, FilesPage);
    MicroBox = named(new QListWidget(FilesPage), "MicroBox");
    MicroBox->setToolTip(QStringLiteral("The Processor to compile for"));
    MicroBox->setSelectionMode(QAbstractItemView::SingleSelection);
    DatVersion = named(new QPlainTextEdit(QStringLiteral("DatVersion"), FilesPage), "DatVersion");
    DatVersion->setReadOnly(true);
    DatVersion->setToolTip(QStringLiteral("Processor .dat file version"));
    QFont bold = DatVersion->font();
    bold.setBold(true);
    DatVersion->setFont(bold);
    DatVersion->setMaximumHeight(60);
    column1->addWidget(caption(QStringLiteral("Optimization level"), FilesPage));
    column1->addWidget(OptimizeBox);
    column1->addWidget(caption(QStringLiteral("Microcontroller"), FilesPage));
    column1->addWidget(MicroBox, 1);
    column1->addWidget(caption(QStringLiteral("Dat file vesion"), FilesPage));
    column1->addWidget(DatVersion);

    auto* column2 = new QVBoxLayout;
    CStdBox = fixedList("CStdBox", kestrane::CStandardChoices, FilesPage);
    Target = named(new TargetEdit(FilesPage), "Target");
    Target->setToolTip(QStringLiteral("The Main C file."));
    CCodeBox = named(new QListWidget(FilesPage), "CCodeBox");
    CCodeBox->setToolTip(QStringLiteral("C files to include in the build"));
    AddCBut = pictureButton("AddCBut", QStyle::SP_FileDialogNewFolder, QStringLiteral("Add C file"), FilesPage);
    DelCBut = pictureButton("DelCBut", QStyle::SP_TrashIcon, QStringLiteral("Remove C file"), FilesPage);
    auto* cButtons = new QHBoxLayout;
    cButtons->addWidget(AddCBut);
    cButtons->addWidget(DelCBut);
    cButtons->addStretch();
    column2->addWidget(caption(QStringLiteral("C Standard"), FilesPage));
    column2->addWidget(CStdBox);
    column2->addWidget(caption(QStringLiteral("Target C file"), FilesPage));
    column2->addWidget(Target);
    column2->addWidget(caption(QStringLiteral("C Files"), FilesPage));
    column2->addWidget(CCodeBox, 1);
    column2->addLayout(cButtons);

    auto* column3 = new QVBoxLayout;
    FormatBox = fixedList("FormatBox", kestrane::FormatChoices, FilesPage);
    ACodeBox = named(new QListWidget(FilesPage), "ACodeBox");
    ACodeBox->setToolTip(QStringLiteral("Assembler files to include in the build"));
    AddAsmBut = pictureButton("AddAsmBut", QStyle::SP_FileDialogNewFolder, QStringLiteral("Add assembler file"), FilesPage);
    DelAsmBut = pictureButton("DelAsmBut", QStyle::SP_TrashIcon, QStringLiteral("Remove assembler file"), FilesPage);
    auto* asmButtons = new QHBoxLayout;
    asmButtons->addWidget(AddAsmBut);
    asmButtons->addWidget(DelAsmBut);
    asmButtons->addStretch();
    column3->addWidget(caption(QStringLiteral("Output Format"), FilesPage));
    column3->addWidget(FormatBox);
    column3->addWidget(caption(QStringLiteral("Assembly Files"), FilesPage));
    column3->addWidget(ACodeBox, 1);
    column3->addLayout(asmButtons);

    auto* column4 = new QVBoxLayout;
    EDirBox = named(new QListWidget(FilesPage), "EDirBox");
    EDirBox->setToolTip(QStringLiteral("Directories other than the target file's to include."));
    SpeedButton2 = pictureButton("SpeedButton2", QStyle::SP_ArrowUp, QString(), FilesPage);
    SpeedButton5 = pictureButton("SpeedButton5", QStyle::SP_TrashIcon, QString(), FilesPage);
    auto* dirButtons = new QHBoxLayout;
    dirButtons->addWidget(SpeedButton2);
    dirButtons->addWidget(SpeedButton5);
    dirButtons->addStretch();
    DirectoryListBox1 = named(new DirectoryBrowser(FilesPage), "DirectoryListBox1");
    DirectoryListBox1->setToolTip(QStringLiteral("Browse for a directory to add"));
    column4->addWidget(caption(QStringLiteral("Include directories"), FilesPage));
    column4->addWidget(EDirBox, 1);
    column4->addLayout(dirButtons);
    column4->addWidget(DirectoryListBox1, 2);

    columns->addLayout(column1, 2);
    columns->addLayout(column2, 2);
    columns->addLayout(column3, 2);
    columns->addLayout(column4, 3);
}

void TForm1::createProgrammerPage()
{
    ProgrammerPage = named(new QWidget(PageControl1), "ProgrammerPage");
    PageControl1->addTab(ProgrammerPage, QStringLiteral("Programmer"));
    auto* page = new QHBoxLayout(ProgrammerPage);
    auto* left = new QVBoxLayout;

    auto* group = named(new QGroupBox(ProgrammerPage), "GroupBox1");
    auto* groupLayout = new QHBoxLayout(group);
    auto* lists = new QVBoxLayout;
    PortBox = fixedList("PortBox", kestrane::PortChoices, group);
    ProgrammerBox = fixedList("ProgrammerBox", kestrane::ProgrammerChoices, group);
    BitBtn2 = named(new QPushButton(style()->standardIcon(QStyle::SP_FileDialogInfoView), QStringLiteral("Diagram"), group), "BitBtn2");
    lists->addWidget(caption(QStringLiteral("Port"), group));
    lists->addWidget(PortBox);
    lists->addWidget(caption(QStringLiteral("Programmer"), group));
    lists->addWidget(ProgrammerBox);
    lists->addWidget(BitBtn2);
    lists->addStretch();
    auto* switches = new QVBoxLayout;
    ProgAVer = named(new QCheckBox(QStringLiteral("Disable Auto Verify"), group), "ProgAVer");
    ProgIVerbos = named(new QCheckBox(QStringLiteral("Increace Verbosity"), group), "ProgIVerbos");
    ProgWFlash = named(new QCheckBox(QStringLiteral("Write Flash"), group), "ProgWFlash");
    ProgWFlash->setChecked(true);
    ProgWEEProm = named(new QCheckBox(QStringLiteral("Write EEPROM"), group), "ProgWEEProm");
    ProgNoReset = named(new QCheckBox(QStringLiteral("Run after programming"), group), "ProgNoReset");
    ProgECC = named(new QCheckBox(QStringLiteral("Enable Cycle Counter"), group), "ProgECC");
    for (QCheckBox* box : {ProgAVer, ProgIVerbos, ProgWFlash, ProgWEEProm, ProgNoReset, ProgECC})
        switches->addWidget(box);
    switches->addWidget(new QLabel(QStringLiteral("In Last 4 Bytes of EEProm"), group));
    switches->addStretch();
    groupLayout->addLayout(lists);
    groupLayout->addLayout(switches);
    left->addWidget(group);

    auto* fuses = new QGridLayout;
    struct Row { const char* caption; QLineEdit** decimal; const char* decimalName; QLineEdit** binary;
                 const char* binaryName; QCheckBox** write; const char* writeName; };
    const Row rows[] = {
        {"High Fuses", &HighFuse, "HighFuse", &HighFuseBin, "HighFuseBin", &WrHFuse, "WrHFuse"},
        {"Low Fuses", &LowFuse, "LowFuse", &LowFuseBin, "LowFuseBin", &WrLFuse, "WrLFuse"},
        {"Ext. Fuses", &ExtFuse, "ExtFuse", &ExtFuseBin, "ExtFuseBin", &WrEFuse, "WrEFuse"},
        {"Boot Fuses", &BootFuse, "BootFuse", &BootFuseBin, "BootFuseBin", &WrBFuse, "WrBFuse"},
    };
    int line = 0;
    for (const Row& row : rows) {
        *row.decimal = fuseDisplay(row.decimalName, QStringLiteral("255"), ProgrammerPage);
        *row.binary = fuseDisplay(row.binaryName, QStringLiteral("11111111"), ProgrammerPage);
        *row.write = named(new QCheckBox(QStringLiteral("Write"), ProgrammerPage), row.writeName);
        fuses->addWidget(caption(QString::fromLatin1(row.caption), ProgrammerPage, true), line, 0);
        fuses->addWidget(*row.decimal, line, 1);
        fuses->addWidget(*row.binary, line, 2);
        fuses->addWidget(*row.write, line, 3);
        ++line;
    }
    left->addLayout(fuses);
    left->addStretch();

    FuseBox = named(new QListWidget(ProgrammerPage), "FuseBox");
    FuseBox->setToolTip(QStringLiteral("Click on an item to change fuse settings"));
    FuseBox->setSortingEnabled(false);
    page->addLayout(left, 1);
    page->addWidget(FuseBox, 1);
}

void TForm1::createMakefilePage()
{
    MakefilePage = named(new QWidget(PageControl1), "MakefilePage");
    PageControl1->addTab(MakefilePage, QStringLiteral("Makefile"));
    auto* layout = new QVBoxLayout(MakefilePage);
    MakeEdit = named(new QPlainTextEdit(MakefilePage), "MakeEdit");
    MakeEdit->setReadOnly(true);
    MakeEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    MakeEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MakeEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(MakeEdit);
}

void TForm1::createBottomPanel()
{
    auto* panel = named(new QWidget(centralWidget()), "Panel1");
    panel->setFixedHeight(41);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(new QLabel(QStringLiteral("Get updated software free from "), panel));
    const QString address = QString::fromLatin1(kestrane::HomePageAddress);
    SiteLabel = named(new QLabel(address, panel), "SiteLabel");
    SiteLabel->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    SiteLabel->setCursor(Qt::PointingHandCursor);
    layout->addWidget(SiteLabel);
    layout->addStretch();
    BitBtn1 = named(new QPushButton(style()->standardIcon(QStyle::SP_FileIcon), QStringLiteral("Create Makefile"), panel), "BitBtn1");
    BitBtn3 = named(new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Save MakeFile"), panel), "BitBtn3");
    layout->addWidget(BitBtn1);
    layout->addWidget(BitBtn3);
    static_cast<QVBoxLayout*>(centralWidget()->layout())->addWidget(panel);
}
