#include "app/programmerpage.h"

#include "app/controlbuilders.h"
#include "app/portcombobox.h"
#include "app/programmercombobox.h"
#include "micro/fuselist.h"
#include "micro/fusepicker.h"
#include "project/avrdudeprogrammers.h"
#include "project/programmers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// The designer names of a byte's row.
struct RowNames {
    const char* decimal;
    const char* binary;
    const char* write;
};

RowNames rowNames(kestrane::FuseByteIndex byte)
{
    switch (byte) {
    case kestrane::FuseHigh: return {"HighFuse", "HighFuseBin", "WrHFuse"};
    case kestrane::FuseLow: return {"LowFuse", "LowFuseBin", "WrLFuse"};
    case kestrane::FuseExt: return {"ExtFuse", "ExtFuseBin", "WrEFuse"};
    case kestrane::FuseBoot:
    case kestrane::FuseSpare: break;
    }
    return {"BootFuse", "BootFuseBin", "WrBFuse"};
}

QLineEdit* fuseDisplay(const char* designerName, const QString& text, QWidget* parent)
{
    auto* edit = named(new QLineEdit(text, parent), designerName);
    edit->setReadOnly(true);
    return edit;
}

QString latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

ProgrammerPage::ProgrammerPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ProgrammerPage"));
    auto* left = new QVBoxLayout;
    left->addWidget(programmerGroup());
    left->addLayout(fuseRows());
    left->addStretch();

    FuseBox = named(new QListWidget(this), "FuseBox");
    FuseBox->setToolTip(QStringLiteral("Click on an item to change fuse settings"));
    FuseBox->setSortingEnabled(false);

    auto* page = new QHBoxLayout(this);
    page->addLayout(left, 1);
    page->addWidget(FuseBox, 1);
}

QWidget* ProgrammerPage::programmerGroup()
{
    auto* group = named(new QGroupBox(this), "GroupBox1");
    auto* columns = new QHBoxLayout;
    columns->addLayout(programmerLists(group));
    columns->addLayout(avrdudeSwitches(group));

    // Notes that show only when they apply.
    AvrdudeHint = named(new QLabel(group), "AvrdudeHint");
    BootloaderNote = named(new QLabel(QStringLiteral("A bootloader cannot write fuses or lock bits: the Write boxes "
                                                     "below do nothing with this programmer."), group),
                           "BootloaderNote");
    for (QLabel* note : {AvrdudeHint, BootloaderNote}) {
        note->setWordWrap(true);
        note->hide();
    }
    connect(ProgrammerBox, &QComboBox::currentIndexChanged, this, [this] { showBootloaderNote(); });

    auto* layout = new QVBoxLayout(group);
    layout->addLayout(columns);
    layout->addWidget(AvrdudeHint);
    layout->addWidget(BootloaderNote);
    return group;
}

QLayout* ProgrammerPage::programmerLists(QWidget* group)
{
    PortBox = named(new PortComboBox(group), "PortBox");
    ProgrammerBox = named(new ProgrammerComboBox(group), "ProgrammerBox");
    const QIcon diagramIcon = style()->standardIcon(QStyle::SP_FileDialogInfoView);
    BitBtn2 = named(new QPushButton(diagramIcon, QStringLiteral("Diagram"), group), "BitBtn2");
    ProgBaud = named(new QLineEdit(group), "ProgBaud");
    ProgBaud->setToolTip(QStringLiteral("avrdude -b: the speed of the serial line, e.g. 115200 for an Arduino Uno's "
                                        "bootloader or 19200 for Arduino as ISP. Empty: avrdude's default."));
    ProgBitClock = named(new QLineEdit(group), "ProgBitClock");
    ProgBitClock->setToolTip(QStringLiteral("avrdude -B: the ISP clock period in microseconds (e.g. 10) or a "
                                            "frequency (e.g. 125kHz); slower for a chip running at 128 kHz or "
                                            "1 MHz. Empty: the programmer's default."));
    auto* speeds = new QGridLayout;
    speeds->addWidget(caption(QStringLiteral("Baud"), group), 0, 0);
    speeds->addWidget(ProgBaud, 0, 1);
    speeds->addWidget(caption(QStringLiteral("Bit clock"), group), 1, 0);
    speeds->addWidget(ProgBitClock, 1, 1);

    auto* lists = new QVBoxLayout;
    lists->addWidget(caption(QStringLiteral("Port"), group));
    lists->addWidget(PortBox);
    lists->addWidget(caption(QStringLiteral("Programmer"), group));
    lists->addWidget(ProgrammerBox);
    lists->addWidget(BitBtn2);
    lists->addLayout(speeds);
    lists->addStretch();
    return lists;
}

QLayout* ProgrammerPage::avrdudeSwitches(QWidget* group)
{
    ProgAVer = named(new QCheckBox(QStringLiteral("Disable Auto Verify"), group), "ProgAVer");
    ProgIVerbos = named(new QCheckBox(QStringLiteral("Increace Verbosity"), group), "ProgIVerbos");
    ProgWFlash = named(new QCheckBox(QStringLiteral("Write Flash"), group), "ProgWFlash");
    ProgWFlash->setChecked(true);
    ProgWEEProm = named(new QCheckBox(QStringLiteral("Write EEPROM"), group), "ProgWEEProm");
    ProgNoReset = named(new QCheckBox(QStringLiteral("Run after programming"), group), "ProgNoReset");
    ProgECC = named(new QCheckBox(QStringLiteral("Enable Cycle Counter"), group), "ProgECC");
    ProgECC->setToolTip(QStringLiteral("avrdude 7 no longer has the erase cycle counter (-y): the makefile keeps "
                                       "the switch as a comment."));
    auto* switches = new QVBoxLayout;
    for (QCheckBox* box : {ProgAVer, ProgIVerbos, ProgWFlash, ProgWEEProm, ProgNoReset, ProgECC})
        switches->addWidget(box);
    switches->addWidget(new QLabel(QStringLiteral("In Last 4 Bytes of EEProm"), group));
    switches->addStretch();
    return switches;
}

void ProgrammerPage::showBootloaderNote()
{
    BootloaderNote->setVisible(kestrane::isBootloader(ProgrammerBox->selectedId()));
}

void ProgrammerPage::showAvrdudeProgrammers(const kestrane::AvrdudeProgrammers& avrdude)
{
    using Status = kestrane::AvrdudeProgrammers::Status;
    ProgrammerBox->markUnknownTo(avrdude);
    if (avrdude.status == Status::NotInstalled)
        AvrdudeHint->setText(QStringLiteral("avrdude is not on the PATH: install it (Debian: apt install avrdude) "
                                            "for make program."));
    else if (avrdude.status == Status::Failed)
        AvrdudeHint->setText(QString::fromStdString(avrdude.problem) + QStringLiteral(": the list is not checked."));
    AvrdudeHint->setVisible(avrdude.status != Status::Listed);
}

QLayout* ProgrammerPage::fuseRows()
{
    auto* grid = new QGridLayout;
    int line = 0;
    for (const kestrane::FuseByteIndex byte : kestrane::WindowFuseOrder) {
        const RowNames names = rowNames(byte);
        FuseRow& row = fuseRows_.at(byte);
        row.decimal = fuseDisplay(names.decimal, QStringLiteral("255"), this);
        row.binary = fuseDisplay(names.binary, QStringLiteral("11111111"), this);
        row.write = named(new QCheckBox(QStringLiteral("Write"), this), names.write);
        grid->addWidget(caption(latin1(kestrane::fuseByte(byte).caption), this, true), line, 0);
        grid->addWidget(row.decimal, line, 1);
        grid->addWidget(row.binary, line, 2);
        grid->addWidget(row.write, line, 3);
        ++line;
    }
    return grid;
}

void ProgrammerPage::showFuses(const kestrane::FusePicker& picker)
{
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(picker.lines().size()));
    for (const std::string& line : picker.lines())
        lines << QString::fromStdString(line);
    FuseBox->clear();
    FuseBox->addItems(lines);
    FuseBox->setCurrentRow(-1);

    for (const kestrane::FuseByte& byte : kestrane::FuseByteTable) {
        const std::uint8_t value = picker.bytes()[byte.index];
        fuseRow(byte.index).decimal->setText(QString::number(value));
        fuseRow(byte.index).binary->setText(QString::fromStdString(kestrane::byteToBin(value)));
    }
}
