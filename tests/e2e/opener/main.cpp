#include "app/uiservices.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc != 2)
        return 2;
    DesktopUiServices desktop;
    return desktop.openWithShell(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
