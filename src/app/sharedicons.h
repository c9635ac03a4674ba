#pragma once

#include <QIcon>
#include <QStyle>

// The style's standard picture at the size the window's buttons and tree show it. Each picture
// is made once, from one image, and every control that shows it shares it: the style's own
// icons hold several sizes, each decoded when the icon is made.
QIcon sharedIcon(QStyle::StandardPixmap picture);
