// The processor's description and the fuse picker: loading, listing options, clicking them.
#include "app/mainwindow.h"

#include "app/filespage.h"
#include "app/listboxes.h"
#include "app/programmerpage.h"

#include <QDir>
#include <QListWidget>
#include <QPlainTextEdit>

#include <optional>
#include <stdexcept>

void TForm1::MicroBoxClick()
{
    LoadMicro();
}

void TForm1::LoadMicro()
{
    const int row = selectedRow(files_->MicroBox);
    if (files_->MicroBox->count() == 0)
        throw std::runtime_error("No processor can be loaded: there is no processor description (.dat file) in "
                                 + QDir::toNativeSeparators(QString::fromStdString(state_.files.appDir)).toStdString());
    if (row < 0)
        throw std::runtime_error("No processor is selected (list index out of bounds).");
    const QString fileName = files_->MicroBox->item(row)->data(Qt::UserRole).toString();
    state_.fuses.load(state_.files.appDir + fileName.toStdString());
    files_->DatVersion->setPlainText(QString::fromStdString(state_.fuses.version()));
    ShowFuses();
}

void TForm1::ShowFuses()
{
    programmer_->showFuses(state_.fuses);
}

void TForm1::FuseBoxClick()
{
    state_.fuses.click(programmer_->FuseBox->currentRow());
    ShowFuses();
}

void TForm1::FactoryButClick()
{
    // The button is disabled for a description without factory bytes.
    const std::optional<kestrane::FuseBytes>& factory = state_.fuses.factoryBytes();
    if (!factory)
        throw std::runtime_error("The loaded processor description gives no factory settings ([Factory]).");
    state_.fuses.setBytes(*factory);
    ShowFuses();
}
