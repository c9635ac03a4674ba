// The processor's description and the fuse picker: loading, listing options, clicking them.
#include "app/mainwindow.h"

#include "app/filespage.h"
#include "app/programmerpage.h"
#include "micro/lockout.h"

#include <QDir>

#include <optional>
#include <stdexcept>

void TForm1::MicroBoxClick()
{
    LoadMicro();
}

void TForm1::LoadMicro()
{
    loadProcessor(files_->selectedProcessor());
}

// The processor of that MicroBox entry, selected there if it is not yet; a row that names no
// entry fails before anything changes, and the list keeps the processor it showed.
void TForm1::loadProcessor(int row)
{
    // Tested ahead of the row, because with an empty list no row is valid and the message about
    // the missing descriptions tells more.
    if (state_.processors.empty())
        throw std::runtime_error("No processor can be loaded: there is no processor description (.dat file) in "
                                 + QDir::toNativeSeparators(QString::fromStdString(state_.files.appDir)).toStdString());
    if (row < 0 || static_cast<std::size_t>(row) >= state_.processors.size())
        throw std::runtime_error("No processor is selected (list index out of bounds).");
    // While this flag is set the row is only remembered; the loaded description and the chip's
    // bytes stay as they are.
    if (holdingStandInProcessor_) {
        standInProcessor_ = row;
        return;
    }
    // The load goes first: if it throws, the remembered row, the chip's bytes and the list are
    // still unchanged. The folder and file name are simply joined, so appDir must end with a
    // separator.
    state_.fuses.load(state_.files.appDir + state_.processors.at(static_cast<std::size_t>(row)).fileName);
    standInProcessor_.reset();
    // The bytes read came from a chip of the processor loaded before.
    state_.chipBytes.reset();
    files_->showLoadedProcessor(row);
    showProcessor();
}

void TForm1::showProcessor()
{
    files_->showDescriptionVersion(state_.fuses.version());
    programmer_->startFuseListAtTop();
    ShowFuses();
}

void TForm1::ShowFuses()
{
    programmer_->showFuses(state_.fuses);
}

void TForm1::FuseBoxClick(int line)
{
    chooseFuseOption(line);
}

void TForm1::chooseFuseOption(int line)
{
    // Works out the click's result without applying it, so a refusal needs no undo. No result
    // means nothing to check, and the click goes straight through.
    const std::optional<kestrane::FuseBytes> after = state_.fuses.bytesAfterClick(line);
    constexpr kestrane::FuseWriteFlags everyByte{true, true, true, true};
    if (!after
        || confirmLockouts(state_.fuses.bytes(), *after, everyByte, QStringLiteral("once it is written to the chip")))
        state_.fuses.click(line);
    // Also runs after a refusal, to bring the list back to the bytes still in force.
    ShowFuses();
}

bool TForm1::confirmLockouts(const std::optional<kestrane::FuseBytes>& before, const kestrane::FuseBytes& after,
                             const kestrane::FuseWriteFlags& written, const QString& consequence)
{
    std::vector<kestrane::LockoutRisk> risks = kestrane::lockoutRisks(state_.fuses.options(), before, after, written);
    // An agreement holds for one processor, one byte and one new value: accepting 0x57 for a byte
    // does not cover 0x56 for it.
    const auto confirmation = [&](const kestrane::LockoutRisk& risk) {
        return std::tuple{state_.fuses.microName(), risk.byte, after[risk.byte]};
    };
    // Risks already accepted are dropped, so if one of two is known, the question names the other
    // alone.
    std::erase_if(risks, [&](const kestrane::LockoutRisk& risk) {
        return state_.confirmedLockouts.contains(confirmation(risk));
    });
    if (risks.empty())
        return true;
    const QString question = QStringLiteral("This can cut you off from the chip %1:\n\n%2\n\nGo on anyway?")
                                 .arg(consequence, QString::fromStdString(kestrane::lockoutMessage(risks)));
    if (!ui_.askYesNo(this, question))
        return false;
    // Recorded only after a yes; a declined risk is asked about again next time.
    for (const kestrane::LockoutRisk& risk : risks)
        state_.confirmedLockouts.insert(confirmation(risk));
    return true;
}

void TForm1::FactoryButClick()
{
    setFactoryFuses();
}

void TForm1::setFactoryFuses()
{
    // The button is disabled for a description without factory bytes.
    const std::optional<kestrane::FuseBytes>& factory = state_.fuses.factoryBytes();
    if (!factory)
        throw std::runtime_error("The loaded processor description gives no factory settings ([Factory]).");
    state_.fuses.setBytes(*factory);
    ShowFuses();
}
