// The processor's description and the fuse picker: loading, listing options, clicking them.
#include "app/mainwindow.h"

#include "app/filespage.h"
#include "app/programmerpage.h"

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
    if (state_.processors.empty())
        throw std::runtime_error("No processor can be loaded: there is no processor description (.dat file) in "
                                 + QDir::toNativeSeparators(QString::fromStdString(state_.files.appDir)).toStdString());
    if (row < 0 || static_cast<std::size_t>(row) >= state_.processors.size())
        throw std::runtime_error("No processor is selected (list index out of bounds).");
    state_.fuses.load(state_.files.appDir + state_.processors.at(static_cast<std::size_t>(row)).fileName);
    files_->showLoadedProcessor(row);
    if (holdProcessorDisplay_) {
        processorUnshown_ = true;
        return;
    }
    showProcessor();
}

void TForm1::showProcessor()
{
    processorUnshown_ = false;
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
    state_.fuses.click(line);
    ShowFuses();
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
