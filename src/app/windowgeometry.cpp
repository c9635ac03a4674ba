#include "app/windowgeometry.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

constexpr QSize DesignedSize(639, 455);

QRect freeAreaOf(const QScreen* screen)
{
    return screen ? screen->availableGeometry() : QRect(QPoint(0, 0), DesignedSize);
}

} // namespace

QSize firstWindowSize(const QWidget& window, const QWidget& page)
{
    // What the window puts beside its stack of pages: the tab widget's frame and margins.
    const int around = window.sizeHint().width() - page.parentWidget()->sizeHint().width();
    const QSize wanted(std::max(DesignedSize.width(), page.sizeHint().width() + around), DesignedSize.height());
    return wanted.expandedTo(window.minimumSizeHint()).boundedTo(freeAreaOf(window.screen()).size());
}

kestrane::WindowPlacement placementOf(const QWidget& window)
{
    // The normal frame also while maximised, so that leaving the maximised state later goes back there.
    const QRect normal = window.isMaximized() || window.isFullScreen() ? window.normalGeometry() : window.geometry();
    return {normal.left(), normal.top(), normal.width(), normal.height(), window.isMaximized()};
}

void applyPlacement(QWidget& window, const kestrane::WindowPlacement& placement)
{
    QRect stored(placement.left, placement.top, placement.width, placement.height);
    const QScreen* screen = QGuiApplication::screenAt(stored.center());
    if (!screen)
        screen = window.screen();
    const QRect area = freeAreaOf(screen);
    stored.setSize(stored.size().boundedTo(area.size()).expandedTo(window.minimumSizeHint().boundedTo(area.size())));
    stored.moveLeft(std::clamp(stored.left(), area.left(), area.right() + 1 - stored.width()));
    stored.moveTop(std::clamp(stored.top(), area.top(), area.bottom() + 1 - stored.height()));
    window.setGeometry(stored);
    if (placement.maximized)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}
