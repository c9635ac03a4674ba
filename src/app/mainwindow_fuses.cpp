// The processor's description and the fuse picker: loading, listing options, clicking them.
#include "app/mainwindow.h"

#include "app/listentries.h"

#include "micro/description.h"
#include "micro/fuselist.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include <stdexcept>

void TForm1::MicroBoxClick()
{
    LoadMicro();
}

void TForm1::LoadMicro()
{
    const int row = selectedRow(MicroBox);
    if (row < 0)
        throw std::runtime_error("No processor is selected (list index out of bounds).");
    const QListWidgetItem* item = MicroBox->item(row);
    // The description is read under the name the directory listing found, whatever its letter case.
    QString fileName = item->data(Qt::UserRole).toString();
    if (fileName.isEmpty())
        fileName = item->text() + QStringLiteral(".Dat");

    kestrane::ProcessorDescription description = kestrane::loadDescriptionFile((AppDir + fileName).toStdString());
    DatVersion->setPlainText(QString::fromStdString(description.version));
    FuseStream = std::move(description.options);
    MicroName = QString::fromStdString(description.microName);
    FuseBytes.fill(255);
    ShowFuses();
}

void TForm1::ShowFuses()
{
    const kestrane::FuseList list = kestrane::buildFuseList(FuseStream, FuseBytes);
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(list.lines.size()));
    for (const std::string& line : list.lines)
        lines << QString::fromStdString(line);
    FuseBox->clear();
    FuseBox->addItems(lines);
    FuseBox->setCurrentRow(-1);
    FuseLineMap = list.lineMap;

    const std::pair<QLineEdit*, QLineEdit*> displays[] = {
        {HighFuse, HighFuseBin}, {LowFuse, LowFuseBin}, {BootFuse, BootFuseBin}, {ExtFuse, ExtFuseBin}};
    for (int j = 0; j < 4; ++j) {
        displays[j].first->setText(QString::number(FuseBytes[j]));
        displays[j].second->setText(QString::fromStdString(kestrane::byteToBin(FuseBytes[j])));
    }
}

void TForm1::FuseBoxClick()
{
    const int index = FuseBox->currentRow();
    if (index >= 0 && index < FuseBox->count() && index < static_cast<int>(FuseLineMap.size())) {
        const int record = FuseLineMap[static_cast<std::size_t>(index)];
        if (record >= 0 && record < static_cast<int>(FuseStream.size()))
            kestrane::applyClick(FuseStream[static_cast<std::size_t>(record)], FuseBytes);
    }
    ShowFuses();
}
