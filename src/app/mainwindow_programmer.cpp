// The port menu, the programmer diagram, the web link and the About dialog.
#include "app/mainwindow.h"

#include "app/aboutform.h"
#include "app/bottompanel.h"
#include "app/portcombobox.h"
#include "app/programmercombobox.h"
#include "app/programmerpage.h"
#include "project/programmers.h"

#include <QLabel>

namespace {

// Positions of PortBox: the entries "lpt1" to "lpt4", then "com1" to "com4".
enum PortPosition { Lpt1, Lpt2, Lpt3, Lpt4, Com1, Com2, Com3, Com4 };

} // namespace

void TForm1::Lpt11Click() { programmer_->PortBox->setCurrentIndex(Lpt1); }
void TForm1::Lpt21Click() { programmer_->PortBox->setCurrentIndex(Lpt2); }
void TForm1::Lpt41Click() { programmer_->PortBox->setCurrentIndex(Lpt3); }
void TForm1::Lpt42Click() { programmer_->PortBox->setCurrentIndex(Lpt4); }
void TForm1::Comm11Click() { programmer_->PortBox->setCurrentIndex(Com1); }
void TForm1::Comm21Click() { programmer_->PortBox->setCurrentIndex(Com2); }
void TForm1::Comm31Click() { programmer_->PortBox->setCurrentIndex(Com3); }
void TForm1::Comm41Click() { programmer_->PortBox->setCurrentIndex(Com4); }

void TForm1::BitBtn2Click()
{
    // The programmer's own picture (sp12), the ISP headers or the serial wiring of a bootloader
    // upload; the "none" picture for old cables, names the list lacks and no selection.
    const std::string_view picture = kestrane::diagramPicture(programmer_->ProgrammerBox->selectedId());
    ui_.openWithShell(QString::fromStdString(state_.files.appDir + std::string(picture)));
}

void TForm1::SiteLabelClick()
{
    ui_.openWithShell(bottom_->SiteLabel->text());
}

void TForm1::About1Click()
{
    AboutForm->show();
    AboutForm->raise();
    AboutForm->activateWindow();
}
