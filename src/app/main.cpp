#include "app/mainwindow.h"
#include "app/uiservices.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrane"));
    // Lets the desktop match the window to its menu entry and icon (Wayland's app id).
    QApplication::setDesktopFileName(QStringLiteral("org.kestrane.Kestrane"));
    DesktopUiServices ui;
    TForm1 window(QApplication::applicationFilePath(), ui);
    window.show();
    return QApplication::exec();
}
