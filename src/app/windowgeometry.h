#pragma once

#include "project/windowplacement.h"

#include <QSize>

class QWidget;

// The main window's size and place as "Settings.ini" keeps them.

// The first size: the designed 639 × 455, widened as far as the page needs for its preferred
// width (the Programmer page: a whole fuse list line beside the settings), and no larger than the
// screen's free area. page is one of the window's tab pages.
QSize firstWindowSize(const QWidget& window, const QWidget& page);

kestrane::WindowPlacement placementOf(const QWidget& window);
// Puts the window where it stood, moved and shrunk as needed to lie on a screen there is now.
// Call before the window is shown.
void applyPlacement(QWidget& window, const kestrane::WindowPlacement& placement);
