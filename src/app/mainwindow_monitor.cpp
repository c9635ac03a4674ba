// The serial monitor panel and its commands.
#include "app/mainwindow.h"

#include "app/controlbuilders.h"
#include "app/serialmonitor.h"
#include "app/shownbytes.h"

#include <QDockWidget>

// Most sessions never open the monitor: it is made when first asked for.
SerialMonitor* TForm1::serialMonitor()
{
    if (!monitor_) {
        monitor_ = named(new SerialMonitor(monitorPanel_), "SerialMonitor");
        monitorPanel_->setWidget(monitor_);
        runOn(monitor_, &SerialMonitor::openRequested, &TForm1::openSerialMonitor);
        runOn(monitor_, &SerialMonitor::sendRequested, &TForm1::sendToSerialMonitor);
    }
    return monitor_;
}

bool TForm1::serialMonitorOpen() const
{
    return monitor_ && monitor_->isOpen();
}

void TForm1::showSerialMonitor()
{
    serialMonitor();
    monitorPanel_->show();
    monitorPanel_->raise();
}

void TForm1::openSerialMonitor()
{
    monitor_->openPort(shownText(projectFromControls().avrdude.port).trimmed());
}

void TForm1::sendToSerialMonitor()
{
    monitor_->sendLine();
}
