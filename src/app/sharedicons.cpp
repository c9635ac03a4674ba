#include "app/sharedicons.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>

namespace {

// Every picture is drawn on a 16 × 16 grid and scaled to the shown size.
constexpr qreal Grid = 16.0;

const QColor Outline(0x55, 0x55, 0x55);

void drawFolder(QPainter& p)
{
    QPainterPath folder;
    folder.moveTo(1.5, 3.5);
    folder.lineTo(6.0, 3.5);
    folder.lineTo(7.5, 5.0);
    folder.lineTo(14.5, 5.0);
    folder.lineTo(14.5, 13.5);
    folder.lineTo(1.5, 13.5);
    folder.closeSubpath();
    p.setPen(QPen(QColor(0x9C, 0x74, 0x16), 1.0));
    p.setBrush(QColor(0xF2, 0xC9, 0x4C));
    p.drawPath(folder);
    p.setPen(QPen(QColor(0xFB, 0xE3, 0x9A), 1.0));
    p.drawLine(QPointF(2.5, 6.5), QPointF(13.5, 6.5));
}

void drawAddFile(QPainter& p)
{
    drawFolder(p);
    p.setPen(QPen(QColor(0x1E, 0x6E, 0x1E), 1.0));
    p.setBrush(QColor(0x3C, 0xB0, 0x3C));
    p.drawEllipse(QRectF(8.5, 0.5, 7.0, 7.0));
    p.setPen(QPen(Qt::white, 1.5));
    p.drawLine(QPointF(12.0, 2.0), QPointF(12.0, 6.0));
    p.drawLine(QPointF(10.0, 4.0), QPointF(14.0, 4.0));
}

void drawBin(QPainter& p)
{
    p.setPen(QPen(Outline, 1.0));
    p.setBrush(QColor(0xC8, 0xCC, 0xD0));
    QPainterPath body;
    body.moveTo(3.5, 4.5);
    body.lineTo(12.5, 4.5);
    body.lineTo(11.5, 14.5);
    body.lineTo(4.5, 14.5);
    body.closeSubpath();
    p.drawPath(body);
    p.drawRect(QRectF(2.5, 2.5, 11.0, 2.0));
    p.drawRect(QRectF(6.5, 1.0, 3.0, 1.5));
    for (const qreal x : {6.0, 8.0, 10.0})
        p.drawLine(QPointF(x, 6.5), QPointF(x, 12.5));
}

void drawArrowUp(QPainter& p)
{
    QPainterPath arrow;
    arrow.moveTo(8.0, 1.5);
    arrow.lineTo(14.5, 8.5);
    arrow.lineTo(10.5, 8.5);
    arrow.lineTo(10.5, 14.5);
    arrow.lineTo(5.5, 14.5);
    arrow.lineTo(5.5, 8.5);
    arrow.lineTo(1.5, 8.5);
    arrow.closeSubpath();
    p.setPen(QPen(QColor(0x1F, 0x4E, 0x8C), 1.0));
    p.setBrush(QColor(0x4A, 0x8A, 0xD8));
    p.drawPath(arrow);
}

void drawFile(QPainter& p)
{
    QPainterPath page;
    page.moveTo(3.5, 1.5);
    page.lineTo(9.5, 1.5);
    page.lineTo(12.5, 4.5);
    page.lineTo(12.5, 14.5);
    page.lineTo(3.5, 14.5);
    page.closeSubpath();
    p.setPen(QPen(Outline, 1.0));
    p.setBrush(Qt::white);
    p.drawPath(page);
    p.setBrush(QColor(0xDD, 0xDD, 0xDD));
    p.drawPolygon(QPolygonF({QPointF(9.5, 1.5), QPointF(9.5, 4.5), QPointF(12.5, 4.5)}));
    p.setPen(QPen(QColor(0xA0, 0xA0, 0xA0), 1.0));
    for (const qreal y : {7.5, 9.5, 11.5})
        p.drawLine(QPointF(5.0, y), QPointF(11.0, y));
}

void drawSave(QPainter& p)
{
    p.setPen(QPen(QColor(0x1B, 0x2F, 0x5A), 1.0));
    p.setBrush(QColor(0x35, 0x5C, 0xA8));
    QPainterPath disk;
    disk.moveTo(1.5, 1.5);
    disk.lineTo(12.5, 1.5);
    disk.lineTo(14.5, 3.5);
    disk.lineTo(14.5, 14.5);
    disk.lineTo(1.5, 14.5);
    disk.closeSubpath();
    p.drawPath(disk);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3.5, 1.5, 8.0, 5.0));
    p.setBrush(QColor(0xC8, 0xCC, 0xD0));
    p.drawRect(QRectF(4.5, 9.5, 7.0, 5.0));
}

void drawInfo(QPainter& p)
{
    p.setPen(QPen(QColor(0x1F, 0x4E, 0x8C), 1.0));
    p.setBrush(QColor(0x3A, 0x7B, 0xD5));
    p.drawEllipse(QRectF(1.5, 1.5, 13.0, 13.0));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(7.0, 3.5, 2.0, 2.0));
    p.drawRect(QRectF(7.0, 6.5, 2.0, 6.0));
}

void drawClear(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x8A, 0x8A, 0x8A));
    p.drawEllipse(QRectF(2.0, 2.0, 12.0, 12.0));
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
    p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
}

QPixmap drawn(Picture picture)
{
    const int size = QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);
    const qreal ratio = qApp->devicePixelRatio();
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / Grid, size / Grid);
    switch (picture) {
    case Picture::Folder:
        drawFolder(painter);
        break;
    case Picture::AddFile:
        drawAddFile(painter);
        break;
    case Picture::Bin:
        drawBin(painter);
        break;
    case Picture::ArrowUp:
        drawArrowUp(painter);
        break;
    case Picture::File:
        drawFile(painter);
        break;
    case Picture::Save:
        drawSave(painter);
        break;
    case Picture::Info:
        drawInfo(painter);
        break;
    case Picture::Clear:
        drawClear(painter);
        break;
    }
    return pixmap;
}

} // namespace

QIcon sharedIcon(Picture picture)
{
    // Qt's pixmap cache outlives every window and is emptied with the application.
    const QString key = QStringLiteral("kestrane-picture-%1").arg(static_cast<int>(picture));
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = drawn(picture);
        QPixmapCache::insert(key, pixmap);
    }
    return QIcon(pixmap);
}
