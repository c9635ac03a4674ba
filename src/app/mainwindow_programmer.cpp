// The port menu, the programmer diagram, the home page link and the About dialog.
#include "app/mainwindow.h"

#include "app/aboutform.h"
#include "app/filesystemreasons.h"
#include "app/mainmenu.h"
#include "app/programmerpage.h"
#include "makefile/template.h"
#include "project/programmers.h"

#include <QDir>

#include <stdexcept>

void TForm1::Lpt11Click()
{
    choosePort(0);
}
void TForm1::Lpt21Click()
{
    choosePort(1);
}
void TForm1::Lpt41Click()
{
    choosePort(2);
}
void TForm1::Lpt42Click()
{
    choosePort(3);
}
void TForm1::Comm11Click()
{
    choosePort(4);
}
void TForm1::Comm21Click()
{
    choosePort(5);
}
void TForm1::Comm31Click()
{
    choosePort(6);
}
void TForm1::Comm41Click()
{
    choosePort(7);
}

void TForm1::choosePort(int entry)
{
    programmer_->selectPort(std::string(PortMenuEntries.at(static_cast<std::size_t>(entry)).port));
}

void TForm1::BitBtn2Click()
{
    showProgrammerDiagram();
}

// The programmer's own picture (sp12), the ISP headers or the serial wiring of a bootloader
// upload; the "none" picture for old cables, names the list lacks and no selection.
void TForm1::showProgrammerDiagram()
{
    const std::string_view picture = kestrane::diagramPicture(programmer_->selectedProgrammer());
    const QString path = QString::fromStdString(state_.files.appDir + std::string(picture));
    // The desktop's viewer would fail out of sight.
    if (const std::string reason = whyNoFile(path); !reason.empty())
        throw std::runtime_error("Cannot open " + QDir::toNativeSeparators(path).toStdString() + ": " + reason);
    openOnDesktop(path);
}

void TForm1::SiteLabelClick()
{
    openHomePage();
}

void TForm1::openHomePage()
{
    openOnDesktop(QString::fromLatin1(kestrane::HomePageAddress));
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
    showAboutDialog();
}

void TForm1::showAboutDialog()
{
    AboutForm->show();
    AboutForm->raise();
    AboutForm->activateWindow();
}
