// Reading and writing the chip: its signature, fuses and lock byte through avrdude, in the output
// panel with Cancel, the bytes read shown in the fuse rows as an unsaved change of the project.
#include "app/mainwindow.h"

#include "app/filespage.h"
#include "app/outputpanel.h"
#include "app/programmerpage.h"
#include "app/serialmonitor.h"
#include "actions/chipaction.h"
#include "micro/lockout.h"
#include "micro/signaturelookup.h"
#include "project/project.h"

#include <QStringList>

#include <stdexcept>

namespace {

QString latin1(std::string_view text)
{
    // The length is passed along because a string_view need not end in a zero byte.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString hex(std::uint8_t value)
{
    return QString::fromStdString(kestrane::hexByte(value));
}

// "High Fuses 0xD7, Low Fuses 0xE1, ..." for the bytes the chip gave.
QString chipBytesText(const kestrane::ChipReading& reading)
{
    QStringList bytes;
    // A byte the reading lacks is skipped rather than shown as a made-up value, so the text can
    // name fewer bytes than the order has, or be empty.
    for (const kestrane::FuseByteIndex byte : kestrane::ShownFuseOrder)
        if (reading.bytes[byte])
            bytes << latin1(kestrane::fuseByte(byte).caption) + ' ' + hex(*reading.bytes[byte]);
    return bytes.join(QStringLiteral(", "));
}

} // namespace

void TForm1::ReadChipButtonClick()
{
    readChip();
}

void TForm1::WriteChipButtonClick()
{
    writeChip();
}

std::unique_ptr<kestrane::ChipAction> TForm1::makeChipRunner()
{
    // The end of a run can throw, since chipRunEnded may load another processor and start a second
    // read. The guard shows that as an error here instead of letting it escape into the runner
    // that called back.
    return std::make_unique<kestrane::ChipAction>(kestrane::ChipEvents{
        [this](const std::string& command) { output_->stepStarted(command, {}); },
        [this](const std::vector<std::string>& lines) { output_->addLines(lines); },
        [this](const kestrane::ToolProgress& progress) { output_->showProgress(progress); },
        [this](const kestrane::ChipResult& result) { guard([this, result] { chipRunEnded(result); }); }});
}

kestrane::ChipTarget TForm1::chipTarget() const
{
    const int row = files_->selectedProcessor();
    // The negative row is ruled out before the cast to unsigned. With three processors, rows 0 to
    // 2 pass, while -1 and 3 are refused.
    if (row < 0 || static_cast<std::size_t>(row) >= state_.processors.size())
        throw std::runtime_error("No processor is selected: choose the chip's processor on the Files page.");
    return kestrane::chipTarget(state_.processors[static_cast<std::size_t>(row)].processor,
                                state_.fuses.description(),
                                projectFromControls().avrdude,
                                state_.files.appDir);
}

void TForm1::readChip()
{
    // Made before the run starts, so a missing processor leaves the output panel and the serial
    // monitor untouched. The lambda holds the target by reference, which works because
    // startChipRun calls it before returning; a start kept for later would need a copy.
    const kestrane::ChipTarget target = chipTarget();
    startChipRun(QStringLiteral("Read Chip"), [&] { chip_->startRead(target); });
}

// Asks before anything reaches the chip: each byte old -> new, then what a lock-out would cost.
void TForm1::writeChip()
{
    const kestrane::ChipTarget target = chipTarget();
    const kestrane::Project project = projectFromControls();
    const kestrane::FuseWriteFlags& written = project.avrdude.writeFuses;
    const kestrane::FuseBytes& values = state_.fuses.bytes();
    kestrane::chipWriteCommand(target, values, written); // refuses what cannot be written, before asking

    // Empty when there is no reading to compare with; loadProcessor clears it, so bytes of an
    // earlier processor do not appear as the old values.
    const std::optional<kestrane::FuseBytes> before = state_.chipBytes;
    QString question =
        QStringLiteral("Write to the %1 now, verified, and read back?\n").arg(QString::fromStdString(target.processor));
    for (const kestrane::FuseByteIndex byte : kestrane::ShownFuseOrder) {
        if (!written[byte])
            continue;
        const QString old = before ? hex((*before)[byte]) : QStringLiteral("not read");
        question +=
            QStringLiteral("\n%1: %2 \u2192 %3").arg(latin1(kestrane::fuseByte(byte).caption), old, hex(values[byte]));
    }
    if (!ui_.askYesNo(this, question))
        return;

    // What the chip would hold afterwards: the bytes read, with the flagged ones replaced. If low
    // 0xE1 and high 0xD7 were read and only low is flagged with 0x62, this gives low 0x62 and high
    // 0xD7. Without a reading, the unflagged bytes take the project's values.
    kestrane::FuseBytes after = before.value_or(values);
    for (const kestrane::FuseByteIndex byte : kestrane::ShownFuseOrder)
        if (written[byte])
            after[byte] = values[byte];
    const std::vector<kestrane::LockoutRisk> risks =
        kestrane::lockoutRisks(state_.fuses.options(), before, after, written);
    // Asked on each write: unlike confirmLockouts, this neither looks up nor records earlier
    // agreement, because here the bytes go to the chip at once.
    if (!risks.empty()
        && !ui_.askYesNo(this,
                         QStringLiteral("This write can cut you off from the chip:\n\n")
                             + QString::fromStdString(kestrane::lockoutMessage(risks))
                             + QStringLiteral("\n\nWrite it all the same?")))
        return;
    startChipRun(QStringLiteral("Write Chip"), [&] { chip_->startWrite(target, values, written); });
}

void TForm1::startChipRun(const QString& name, const std::function<void()>& start)
{
    if (anythingRunning())
        throw std::runtime_error("Another action is still running: wait for it to end, or press Cancel.");
    showOutputPanel();
    // From here on the panel shows a run, so a start that fails has to be closed with
    // actionFinished, as the catch below does.
    output_->actionStarted(name);
    // avrdude talks to an Arduino as ISP on the port the serial monitor may hold.
    if (serialMonitorOpen() && !monitorReleased_) {
        // The flag records that the port was let go here, so that resumeSerialMonitor gives it
        // back once and leaves a monitor that was closed alone.
        monitor_->releasePort();
        monitorReleased_ = true;
    }
    try {
        start();
    } catch (const std::exception& error) {
        output_->actionFinished({false, false, 0, 0, error.what()});
        resumeSerialMonitor();
        throw;
    }
    showActionsEnabled();
}

void TForm1::chipRunEnded(const kestrane::ChipResult& result)
{
    // Bytes from a chip with another signature are not kept: they would be taken for the selected
    // processor's in the fuse rows and in later lock-out checks.
    if (result.reading && !result.signatureMismatch) {
        // Bytes that were not read stay at 255, which on an AVR means every bit unprogrammed.
        kestrane::FuseBytes held{255, 255, 255, 255, 255};
        for (const kestrane::FuseByteIndex byte : kestrane::ShownFuseOrder)
            held[byte] = result.reading->bytes[byte].value_or(255);
        state_.chipBytes = held;
        output_->addNotice("The chip holds: " + chipBytesText(*result.reading).toStdString() + " (signature 0x"
                           + kestrane::signatureText(result.reading->signature) + ")");
        showChipBytes(result);
    }
    // This run is closed and the port given back before the processor is offered, since accepting
    // starts a new read. In the other order these calls would end the display of the new run and
    // hand the port back while it needs it.
    output_->actionFinished({result.succeeded, result.cancelled, 0, result.milliseconds, result.error});
    resumeSerialMonitor();
    showActionsEnabled();
    if (result.signatureMismatch)
        offerChipsProcessor(result);
}

void TForm1::showChipBytes(const kestrane::ChipResult& result)
{
    // Starts from the project's bytes, so one the chip did not give keeps its setting instead of
    // turning into the 255 stored in chipBytes.
    kestrane::FuseBytes bytes = state_.fuses.bytes();
    for (const kestrane::FuseByteIndex byte : kestrane::ShownFuseOrder)
        if (result.reading->bytes[byte])
            bytes[byte] = *result.reading->bytes[byte];
    state_.fuses.setBytes(bytes);
    ShowFuses();
}

void TForm1::offerChipsProcessor(const kestrane::ChipResult& result)
{
    if (result.signatureProcessors.empty())
        return;
    // Several processors can be listed for one signature; just the first is offered, and only if
    // it has a description in the list.
    const std::string& processor = result.signatureProcessors.front();
    const auto found = std::find_if(state_.processors.begin(),
                                    state_.processors.end(),
                                    [&](const kestrane::DescriptionFile& file) { return file.processor == processor; });
    if (found == state_.processors.end())
        return;
    if (!ui_.askYesNo(this,
                      QString::fromStdString(result.error)
                          + QStringLiteral("\n\nSelect the %1 as the processor and read the chip again?")
                                .arg(QString::fromStdString(processor))))
        return;
    // The load has to come first: readChip takes its target from the selected row and the loaded
    // description.
    loadProcessor(static_cast<int>(found - state_.processors.begin()));
    readChip();
}

void TForm1::resumeSerialMonitor()
{
    if (!monitorReleased_)
        return;
    // Cleared before the call, so a resumePort that throws is not repeated after a later run.
    monitorReleased_ = false;
    monitor_->resumePort();
}
