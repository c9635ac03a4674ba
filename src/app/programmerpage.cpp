#include "app/programmerpage.h"

#include "app/controlbuilders.h"
#include "app/fuselistwidget.h"
#include "micro/fuselist.h"
#include "micro/fusepicker.h"
#include "project/choices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>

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
    auto* settings = new QWidget(this);
    auto* left = new QVBoxLayout(settings);
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(programmerGroup());
    left->addLayout(fuseRows());
    left->addStretch();

    // The list takes what the window gains; the splitter lets the user give it more.
    FuseSplitter = named(new QSplitter(Qt::Horizontal, this), "FuseSplitter");
    FuseSplitter->addWidget(settings);
    FuseSplitter->addWidget(fuseList());
    FuseSplitter->setStretchFactor(0, 0);
    FuseSplitter->setStretchFactor(1, 1);
    FuseSplitter->setChildrenCollapsible(false);

    auto* page = new QHBoxLayout(this);
    page->addWidget(FuseSplitter);
}

QWidget* ProgrammerPage::fuseList()
{
    auto* pane = new QWidget(this);
    FuseFilter = named(new QLineEdit(pane), "FuseFilter");
    FuseFilter->setPlaceholderText(QStringLiteral("Filter the options, e.g. CKSEL or BOD (Ctrl+F)"));
    FuseFilter->setToolTip(QStringLiteral("Shows only the options whose text holds all these words.\n"
                                          "Down or Enter: on to the list. Esc: show every option."));
    FuseFilter->setClearButtonEnabled(true);
    FuseBox = named(new FuseListWidget(pane), "FuseBox");
    FuseBox->setToolTip(QStringLiteral("Click on an item to change fuse settings\n"
                                       "Enter or Space clicks the current line.\n"
                                       "Ctrl+Down / Ctrl+Up: on to the next / previous field's chosen option\n"
                                       "((*), [on] or [off]). Typing a word filters the list."));

    connect(FuseFilter, &QLineEdit::textChanged, FuseBox, &FuseListWidget::setFilter);
    connect(FuseBox, &FuseListWidget::typed, FuseFilter, [this](const QString& text) {
        FuseFilter->setFocus();
        FuseFilter->insert(text);
    });
    FuseFilter->installEventFilter(this);
    auto* find = new QShortcut(QKeySequence::Find, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, FuseFilter, [this] {
        FuseFilter->setFocus();
        FuseFilter->selectAll();
    });

    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FuseFilter);
    layout->addWidget(FuseBox, 1);
    return pane;
}

// From the filter field, Down and Enter go on to the list and Esc empties the field.
bool ProgrammerPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FuseFilter && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter) {
            FuseBox->setFocus();
            FuseBox->moveOntoShownLine();
            return true;
        }
        if (key == Qt::Key_Escape && !FuseFilter->text().isEmpty()) {
            FuseFilter->clear();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QWidget* ProgrammerPage::programmerGroup()
{
    auto* group = named(new QGroupBox(this), "GroupBox1");
    PortBox = fixedList("PortBox", kestrane::PortChoices, group);
    ProgrammerBox = fixedList("ProgrammerBox", kestrane::ProgrammerChoices, group);
    const QIcon diagramIcon = style()->standardIcon(QStyle::SP_FileDialogInfoView);
    BitBtn2 = named(new QPushButton(diagramIcon, QStringLiteral("Diagram"), group), "BitBtn2");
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
    FuseBox->showList(picker);
    showFuseBytes(picker.bytes());
}

void ProgrammerPage::startFuseListAtTop()
{
    FuseBox->setCurrentRow(-1, QItemSelectionModel::Clear);
    FuseBox->scrollToTop();
}

void ProgrammerPage::showFuseBytes(const kestrane::FuseBytes& bytes)
{
    for (const kestrane::FuseByte& byte : kestrane::FuseByteTable) {
        const std::uint8_t value = bytes[byte.index];
        if (shownBytes_ && (*shownBytes_)[byte.index] == value)
            continue;
        fuseRow(byte.index).decimal->setText(QString::number(value));
        fuseRow(byte.index).binary->setText(QString::fromStdString(kestrane::byteToBin(value)));
    }
    shownBytes_ = bytes;
}
