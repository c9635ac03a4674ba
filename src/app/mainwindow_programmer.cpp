// The port menu, the programmer diagram, the web link and the About dialog.
#include "app/mainwindow.h"

#include "app/aboutform.h"
#include "app/bottompanel.h"
#include "app/portcombobox.h"
#include "app/programmercombobox.h"
#include "app/filesystemreasons.h"
#include "app/programmerpage.h"
#include "project/programmers.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>

#include <stdexcept>

namespace {

// Positions of PortBox: the entries "lpt1" to "lpt4", then "com1" to "com4".
enum PortPosition { Lpt1, Lpt2, Lpt3, Lpt4, Com1, Com2, Com3, Com4 };

} // namespace

void TForm1::Lpt11Click()
{
    programmer_->PortBox->setCurrentIndex(Lpt1);
}
void TForm1::Lpt21Click()
{
    programmer_->PortBox->setCurrentIndex(Lpt2);
}
void TForm1::Lpt41Click()
{
    programmer_->PortBox->setCurrentIndex(Lpt3);
}
void TForm1::Lpt42Click()
{
    programmer_->PortBox->setCurrentIndex(Lpt4);
}
void TForm1::Comm11Click()
{
    programmer_->PortBox->setCurrentIndex(Com1);
}
void TForm1::Comm21Click()
{
    programmer_->PortBox->setCurrentIndex(Com2);
}
void TForm1::Comm31Click()
{
    programmer_->PortBox->setCurrentIndex(Com3);
}
void TForm1::Comm41Click()
{
    programmer_->PortBox->setCurrentIndex(Com4);
}

void TForm1::BitBtn2Click()
{
    // The programmer's own picture (sp12), the ISP headers or the serial wiring of a bootloader
    // upload; the "none" picture for old cables, names the list lacks and no selection.
    const std::string_view picture = kestrane::diagramPicture(programmer_->ProgrammerBox->selectedId());
    const QString path = QString::fromStdString(state_.files.appDir + std::string(picture));
    // The desktop's viewer would fail out of sight.
    if (const std::string reason = whyNoFile(path); !reason.empty())
        throw std::runtime_error("Cannot open " + QDir::toNativeSeparators(path).toStdString() + ": " + reason);
    openOnDesktop(path);
}

void TForm1::SiteLabelClick()
{
    openOnDesktop(bottom_->SiteLabel->text());
}

void TForm1::openOnDesktop(const QString& pathOrAddress)
{
    if (ui_.openWithShell(pathOrAddress))
        return;
    const QString shown =
        pathOrAddress.contains(QStringLiteral("://")) ? pathOrAddress : QDir::toNativeSeparators(pathOrAddress);
    throw std::runtime_error("Cannot open " + shown.toStdString()
                             + ": the desktop has no program to open it (on Linux, xdg-open from xdg-utils)");
}

void TForm1::About1Click()
{
    AboutForm->show();
    AboutForm->raise();
    AboutForm->activateWindow();
}
