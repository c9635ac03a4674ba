#include "app/uiservices.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

bool DesktopUiServices::runFileDialog(QWidget* parent, FileDialog& dialog)
{
    QFileDialog box(parent);
    box.setAcceptMode(dialog.kind == FileDialog::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    box.setFileMode(QFileDialog::AnyFile); // the chosen file need not exist
    box.setNameFilter(dialog.filter);      // shown as the pattern itself, e.g. "*.c"
    box.setDefaultSuffix(dialog.defaultSuffix);
    // The chosen file need not exist; the window asks before replacing a file where that matters.
    box.setOption(QFileDialog::DontConfirmOverwrite);
    if (!dialog.initialDirectory.isEmpty())
        box.setDirectory(dialog.initialDirectory);
    else if (!dialog.fileName.isEmpty())
        box.setDirectory(QFileInfo(dialog.fileName).absolutePath());
    if (!dialog.fileName.isEmpty())
        box.selectFile(QFileInfo(dialog.fileName).fileName());
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty())
        return false;
    dialog.fileName = box.selectedFiles().first();
    return true;
}

bool DesktopUiServices::openWithShell(const QString& pathOrAddress)
{
    // An address goes to its handler as it is, anything else is a file. The handler starts on its
    // own: openUrl fails only when there is none to start.
    const QUrl url = pathOrAddress.contains(QStringLiteral("://"))
                         ? QUrl(pathOrAddress)
                         : QUrl::fromLocalFile(QFileInfo(pathOrAddress).absoluteFilePath());
    return QDesktopServices::openUrl(url);
}

void DesktopUiServices::showError(QWidget* parent, const QString& message)
{
    QMessageBox::critical(parent, QStringLiteral("Kestrane"), message);
}

bool DesktopUiServices::askYesNo(QWidget* parent, const QString& question)
{
    return QMessageBox::question(
               parent, QStringLiteral("Kestrane"), question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

UiServices::UnsavedChanges DesktopUiServices::askUnsavedChanges(QWidget* parent, const QString& question)
{
    switch (QMessageBox::warning(parent,
                                 QStringLiteral("Kestrane"),
                                 question,
                                 QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                 QMessageBox::Save)) {
    case QMessageBox::Save:
        return UnsavedChanges::Save;
    case QMessageBox::Discard:
        return UnsavedChanges::Discard;
    default:
        return UnsavedChanges::Cancel;
    }
}
