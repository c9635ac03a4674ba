#include "app/programmerpage.h"

#include "app/controlbuilders.h"
#include "app/fuselistwidget.h"
#include "app/portcombobox.h"
#include "app/programmercombobox.h"
#include "app/sharedicons.h"
#include "ini/storedtext.h"
#include "makefile/cpufrequency.h"
#include "micro/fuselist.h"
#include "micro/fusepicker.h"
#include "project/avrdudeprogrammers.h"
#include "project/programmers.h"
#include "project/project.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QTimer>

#include <stdexcept>

namespace {

QString hexText(std::uint8_t value)
{
    return QStringLiteral("0x") + QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

const QString CpuFrequencyHint = QStringLiteral("F_CPU in Hz; empty: the clock the fuses select");

QString latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Wide enough for the widest text it shows, which is the one it starts with.
QLineEdit* fuseDisplay(const QString& designerName, const QString& text, QWidget* parent)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(designerName);
    edit->setReadOnly(true);
    const int margins = 2 * edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 12;
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(text) + margins);
    return edit;
}

} // namespace

ProgrammerPage::ProgrammerPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ProgrammerPage"));
    unbuilt_.avrdude.writeFlash = true; // as ProgWFlash starts
}

void ProgrammerPage::setVisible(bool visible)
{
    // Made before the page shows, so that they show with it.
    if (visible)
        build();
    QWidget::setVisible(visible);
}

void ProgrammerPage::build()
{
    if (isBuilt())
        return;
    auto* settings = new QWidget(this);
    auto* left = new QVBoxLayout(settings);
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(programmerGroup());
    left->addLayout(fuseRows());
    left->addLayout(clockRow());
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

    // What the page was given before: the edits' signals are not yet connected, as nothing changed.
    showInControls(unbuilt_);
    if (unbuiltPicker_)
        showFuses(*unbuiltPicker_);
    if (unbuiltAvrdude_)
        showAvrdudeProgrammers(*unbuiltAvrdude_);
    if (unbuiltPortsWanted_)
        PortBox->listSerialPorts();
    unbuiltPicker_ = nullptr;
    unbuiltAvrdude_.reset();

    connect(FuseBox, &FuseListWidget::optionChosen, this, &ProgrammerPage::fuseOptionChosen);
    connect(FactoryBut, &QPushButton::clicked, this, &ProgrammerPage::factoryBytesRequested);
    connect(BitBtn2, &QPushButton::clicked, this, &ProgrammerPage::diagramRequested);
    connect(ReadChipButton, &QPushButton::clicked, this, &ProgrammerPage::readChipRequested);
    connect(WriteChipButton, &QPushButton::clicked, this, &ProgrammerPage::writeChipRequested);
    const auto changed = [this] { emit edited(); };
    reportChanges({PortBox, ProgrammerBox, ProgBaud, ProgBitClock, FCpuEdit}, this, changed);
    reportChanges({ProgAVer, ProgIVerbos, ProgWFlash, ProgWEEProm, ProgNoReset, ProgECC}, this, changed);
    for (const FuseRow& row : fuseRows_)
        reportChanges({row.write}, this, changed);
}

void ProgrammerPage::buildWhenIdle()
{
    QTimer::singleShot(0, this, [this] {
        build();
        QTimer::singleShot(0, this, [this] { prepareFirstShowing(); });
    });
}

// What a first showing would do besides painting: the style's look for every control, their sizes
// and places (measuring their texts, loading the list's fixed-width face), and the places of the
// fuse list's lines, which a hidden list leaves until it is shown.
void ProgrammerPage::prepareFirstShowing()
{
    if (isVisible())
        return; // shown already, and so laid out
    for (QWidget* control : findChildren<QWidget*>())
        control->ensurePolished();
    layout()->activate();
    FuseBox->doItemsLayout();
}

// The project goes in with the controls' signals on: whoever watches them sees the change.
void ProgrammerPage::show(const kestrane::Project& project)
{
    const kestrane::AvrdudeSettings& avrdude = project.avrdude;
    shown_ = {avrdude.port, project.cpuFrequency, avrdude.baud, avrdude.bitClock};
    Shown shown{avrdude, kestrane::utf8FromStoredText(project.cpuFrequency)};
    // The texts as a control gives them back: the list holds an id it lacks as a QString.
    shown.avrdude.programmer = QString::fromStdString(avrdude.programmer).toStdString();
    shown.avrdude.port = kestrane::utf8FromStoredText(avrdude.port);
    shown.avrdude.baud = kestrane::utf8FromStoredText(avrdude.baud);
    shown.avrdude.bitClock = kestrane::utf8FromStoredText(avrdude.bitClock);
    if (isBuilt())
        showInControls(shown);
    else
        unbuilt_ = shown;
}

void ProgrammerPage::showInControls(const Shown& shown)
{
    const kestrane::AvrdudeSettings& avrdude = shown.avrdude;
    ProgrammerBox->selectId(avrdude.programmer);
    PortBox->selectPort(avrdude.port);
    ProgBaud->setText(QString::fromStdString(avrdude.baud));
    ProgBitClock->setText(QString::fromStdString(avrdude.bitClock));
    ProgWFlash->setChecked(avrdude.writeFlash);
    ProgWEEProm->setChecked(avrdude.writeEeprom);
    ProgNoReset->setChecked(avrdude.runAfterProgramming);
    ProgECC->setChecked(avrdude.enableCycleCounter);
    ProgAVer->setChecked(avrdude.disableAutoVerify);
    ProgIVerbos->setChecked(avrdude.increaseVerbosity);
    for (const kestrane::FuseByte& byte : kestrane::FuseByteTable)
        fuseRows_.at(byte.index).write->setChecked(avrdude.writeFuses[byte.index]);
    FCpuEdit->setText(QString::fromStdString(shown.cpuFrequency));
}

ProgrammerPage::Shown ProgrammerPage::shownByControls() const
{
    if (!isBuilt())
        return unbuilt_;
    Shown shown;
    kestrane::AvrdudeSettings& avrdude = shown.avrdude;
    avrdude.programmer = ProgrammerBox->selectedId();
    avrdude.port = PortBox->port();
    avrdude.baud = ProgBaud->text().toStdString();
    avrdude.bitClock = ProgBitClock->text().toStdString();
    avrdude.writeFlash = ProgWFlash->isChecked();
    avrdude.writeEeprom = ProgWEEProm->isChecked();
    avrdude.runAfterProgramming = ProgNoReset->isChecked();
    avrdude.enableCycleCounter = ProgECC->isChecked();
    avrdude.disableAutoVerify = ProgAVer->isChecked();
    avrdude.increaseVerbosity = ProgIVerbos->isChecked();
    for (const kestrane::FuseByte& byte : kestrane::FuseByteTable)
        avrdude.writeFuses[byte.index] = fuseRows_.at(byte.index).write->isChecked();
    shown.cpuFrequency = FCpuEdit->text().toStdString();
    return shown;
}

void ProgrammerPage::readInto(kestrane::Project& project) const
{
    const Shown shown = shownByControls();
    kestrane::AvrdudeSettings& avrdude = project.avrdude;
    const kestrane::FuseBytes fuses = avrdude.fuses; // the picker's
    avrdude = shown.avrdude;
    avrdude.fuses = fuses;
    // Only ASCII blanks go: a no-break space is part of the value.
    avrdude.port = kestrane::storedTextFor(kestrane::withoutBlanks(shown.avrdude.port), shown_.port);
    avrdude.baud = kestrane::storedTextFor(kestrane::withoutBlanks(shown.avrdude.baud), shown_.baud);
    avrdude.bitClock = kestrane::storedTextFor(kestrane::withoutBlanks(shown.avrdude.bitClock), shown_.bitClock);
    project.cpuFrequency = kestrane::storedTextFor(shown.cpuFrequency, shown_.cpuFrequency);
}

void ProgrammerPage::listSerialPorts()
{
    if (isBuilt())
        PortBox->listSerialPorts();
    else
        unbuiltPortsWanted_ = true;
}

void ProgrammerPage::selectPort(const std::string& port)
{
    if (isBuilt())
        PortBox->selectPort(port);
    else
        unbuilt_.avrdude.port = port;
}

std::string ProgrammerPage::selectedProgrammer() const
{
    return shownByControls().avrdude.programmer;
}

QWidget* ProgrammerPage::fuseList()
{
    auto* pane = new QWidget(this);
    FuseFilter = named(new QLineEdit(pane), "FuseFilter");
    FuseFilter->setPlaceholderText(QStringLiteral("Filter the options, e.g. CKSEL or BOD (Ctrl+F)"));
    FuseFilter->setToolTip(QStringLiteral("Shows only the options whose text holds all these words.\n"
                                          "Down or Enter: on to the list. Esc: show every option."));
    // Qt's own clear button would take its picture from the icon theme.
    QAction* clear = FuseFilter->addAction(sharedIcon(Picture::Clear), QLineEdit::TrailingPosition);
    clear->setObjectName(QStringLiteral("FuseFilterClear"));
    clear->setToolTip(QStringLiteral("Show every option"));
    clear->setVisible(false);
    connect(FuseFilter, &QLineEdit::textChanged, clear, [clear](const QString& text) {
        clear->setVisible(!text.isEmpty());
    });
    connect(clear, &QAction::triggered, FuseFilter, &QLineEdit::clear);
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
    // Anywhere in the window while this page is shown: a hidden page's shortcuts do not answer.
    auto* find = new QShortcut(QKeySequence::Find, this, nullptr, nullptr, Qt::WindowShortcut);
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
    auto* columns = new QHBoxLayout;
    columns->addLayout(programmerLists(group));
    columns->addLayout(avrdudeSwitches(group));

    // Notes that show only when they apply.
    AvrdudeHint = named(new QLabel(group), "AvrdudeHint");
    BootloaderNote = named(new QLabel(QStringLiteral("A bootloader cannot write fuses or lock bits: the Write boxes "
                                                     "below do nothing with this programmer."),
                                      group),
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
    BitBtn2 = named(new QPushButton(sharedIcon(Picture::Info), QStringLiteral("Diagram"), group), "BitBtn2");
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
    if (!isBuilt()) {
        unbuiltAvrdude_ = avrdude;
        return;
    }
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
    for (const kestrane::FuseByteIndex byte : kestrane::ShownFuseOrder) {
        const kestrane::FuseByte& names = kestrane::fuseByte(byte);
        const QString display = latin1(names.display);
        FuseRow& row = fuseRows_.at(byte);
        row.decimal = fuseDisplay(display, QStringLiteral("255"), this);
        row.hex = fuseDisplay(display + QStringLiteral("Hex"), hexText(0xFF), this);
        row.binary = fuseDisplay(display + QStringLiteral("Bin"), QStringLiteral("11111111"), this);
        row.write = new QCheckBox(QStringLiteral("Write"), this);
        row.write->setObjectName(latin1(names.writeTick));
        grid->addWidget(caption(latin1(names.caption), this, true), line, 0);
        grid->addWidget(row.decimal, line, 1);
        grid->addWidget(row.hex, line, 2);
        grid->addWidget(row.binary, line, 3);
        grid->addWidget(row.write, line, 4);
        ++line;
    }
    return grid;
}

QLayout* ProgrammerPage::clockRow()
{
    FactoryBut = named(new QPushButton(QStringLiteral("Factory"), this), "FactoryBut");
    FactoryBut->setToolTip(QStringLiteral("Set the fuse bytes to the vendor's factory values"));
    FactoryBut->setEnabled(false); // until a description with factory bytes is shown
    FCpuEdit = named(new QLineEdit(this), "FCpuEdit");
    FCpuEdit->setToolTip(CpuFrequencyHint);
    // Digits only, so the field can never carry make or shell text; the range is checked on use.
    FCpuEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), FCpuEdit));
    connect(FCpuEdit, &QLineEdit::textChanged, this, [this] { markCpuFrequency(); });
    markCpuFrequency();

    makeChipButtons();

    auto* row = new QHBoxLayout;
    row->addWidget(FactoryBut);
    row->addWidget(ReadChipButton);
    row->addWidget(WriteChipButton);
    row->addStretch();
    row->addWidget(caption(QStringLiteral("F_CPU (Hz)"), this, true));
    row->addWidget(FCpuEdit);
    return row;
}

void ProgrammerPage::makeChipButtons()
{
    ReadChipButton = named(new QPushButton(QStringLiteral("Read Chip"), this), "ReadChipButton");
    ReadChipButton->setToolTip(
        QStringLiteral("Read the chip's signature, fuses and lock byte through the programmer into the rows"));
    WriteChipButton = named(new QPushButton(QStringLiteral("Write Chip"), this), "WriteChipButton");
    WriteChipButton->setToolTip(
        QStringLiteral("Write the bytes whose Write box is ticked to the chip now, and read them back"));
}

void ProgrammerPage::markCpuFrequency()
{
    if (fuseClock_)
        FCpuEdit->setPlaceholderText(QStringLiteral("%1 from the fuses").arg(*fuseClock_));
    else
        FCpuEdit->setPlaceholderText(QStringLiteral("%1, the fuses fix no clock").arg(kestrane::DefaultCpuFrequency));
    QString problem;
    try {
        const std::optional<std::uint32_t> typed = kestrane::typedCpuFrequency(FCpuEdit->text().toStdString());
        if (typed && fuseClock_ && *typed != *fuseClock_)
            problem = QStringLiteral("The fuses select %1 Hz; the makefile gets the %2 Hz typed here.")
                          .arg(*fuseClock_)
                          .arg(*typed);
    } catch (const std::runtime_error& error) {
        problem = QString::fromStdString(error.what());
    }
    QPalette colours = palette();
    if (!problem.isEmpty())
        colours.setColor(QPalette::Base, QColor(0xFF, 0xE0, 0x8A)); // a warning amber the text stays readable on
    FCpuEdit->setPalette(colours);
    FCpuEdit->setToolTip(problem.isEmpty() ? CpuFrequencyHint : problem);
}

void ProgrammerPage::showFuses(const kestrane::FusePicker& picker)
{
    if (!isBuilt()) {
        unbuiltPicker_ = &picker;
        return;
    }
    FuseBox->showList(picker);
    showFuseBytes(picker.bytes());
    FactoryBut->setEnabled(picker.factoryBytes().has_value());
    fuseClock_ = picker.clock();
    markCpuFrequency();
}

void ProgrammerPage::startFuseListAtTop()
{
    if (!isBuilt())
        return; // a list made later starts there
    FuseBox->setCurrentRow(-1, QItemSelectionModel::Clear);
    FuseBox->scrollToTop();
}

void ProgrammerPage::showFuseBytes(const kestrane::FuseBytes& bytes)
{
    for (const kestrane::FuseByte& byte : kestrane::FuseByteTable) {
        const std::uint8_t value = bytes[byte.index];
        if (shownBytes_ && (*shownBytes_)[byte.index] == value)
            continue;
        const FuseRow& row = fuseRows_.at(byte.index);
        row.decimal->setText(QString::number(value));
        row.hex->setText(hexText(value));
        row.binary->setText(QString::fromStdString(kestrane::byteToBin(value)));
    }
    shownBytes_ = bytes;
}
