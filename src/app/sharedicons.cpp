#include "app/sharedicons.h"

#include <QApplication>
#include <QPixmap>
#include <QPixmapCache>

namespace {

QPixmap pictureAtShownSize(QStyle::StandardPixmap picture)
{
    const QStyle* style = QApplication::style();
    const qreal ratio = qApp->devicePixelRatio();
    if (ratio <= 1.0)
        return style->standardPixmap(picture);
    // A high-density screen needs the larger image, which only the icon holds.
    const int size = style->pixelMetric(QStyle::PM_SmallIconSize);
    return style->standardIcon(picture).pixmap(QSize(size, size), ratio);
}

} // namespace

QIcon sharedIcon(QStyle::StandardPixmap picture)
{
    // Qt's pixmap cache outlives every window and is emptied with the application.
    const QString key = QStringLiteral("kestrane-standard-picture-%1").arg(static_cast<int>(picture));
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = pictureAtShownSize(picture);
        QPixmapCache::insert(key, pixmap);
    }
    return QIcon(pixmap);
}
