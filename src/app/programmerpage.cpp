#include "app/programmerpage.h"

#include "app/controlbuilders.h"
#include "app/sharedicons.h"
#include "micro/fuselist.h"
#include "micro/fusepicker.h"
#include "project/choices.h"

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
    PortBox = fixedList("PortBox", kestrane::PortChoices, group);
    ProgrammerBox = fixedList("ProgrammerBox", kestrane::ProgrammerChoices, group);
    BitBtn2 = named(new QPushButton(sharedIcon(QStyle::SP_FileDialogInfoView), QStringLiteral("Diagram"), group),
                    "BitBtn2");
    auto* lists = new QVBoxLayout;
    lists->addWidget(caption(QStringLiteral("Port"), group));
    lists->addWidget(PortBox);
    lists->addWidget(caption(QStringLiteral("Programmer"), group));
    lists->addWidget(ProgrammerBox);
    lists->addWidget(BitBtn2);
    lists->addStretch();

    ProgAVer = named(new QCheckBox(QStringLiteral("Disable Auto Verify"), group), "ProgAVer");
    ProgIVerbos = named(new QCheckBox(QStringLiteral("Increace Verbosity"), group), "ProgIVerbos");
    ProgWFlash = named(new QCheckBox(QStringLiteral("Write Flash"), group), "ProgWFlash");
    ProgWFlash->setChecked(true);
    ProgWEEProm = named(new QCheckBox(QStringLiteral("Write EEPROM"), group), "ProgWEEProm");
    ProgNoReset = named(new QCheckBox(QStringLiteral("Run after programming"), group), "ProgNoReset");
    ProgECC = named(new QCheckBox(QStringLiteral("Enable Cycle Counter"), group), "ProgECC");
    auto* switches = new QVBoxLayout;
    for (QCheckBox* box : {ProgAVer, ProgIVerbos, ProgWFlash, ProgWEEProm, ProgNoReset, ProgECC})
        switches->addWidget(box);
    switches->addWidget(new QLabel(QStringLiteral("In Last 4 Bytes of EEProm"), group));
    switches->addStretch();

    auto* layout = new QHBoxLayout(group);
    layout->addLayout(lists);
    layout->addLayout(switches);
    return group;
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
