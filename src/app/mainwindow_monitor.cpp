// The serial monitor panel and its commands.
#include "app/mainwindow.h"
#include "app/serialmonitor.h"
#include "app/shownbytes.h"

#include <QDockWidget>

void TForm1::showSerialMonitor()
{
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
