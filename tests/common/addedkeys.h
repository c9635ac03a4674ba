#pragma once

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>

// A project file as an older version would have written it: the lines of the keys this version
// adds are taken out, every other line is left as it is, line ends and 8-bit bytes included.
inline QByteArray withoutAddedKeys(const QByteArray& file)
{
    static const QRegularExpression added(
        QStringLiteral("^(MicroName|ProgrammerName|PortName|F_CPU|IncDir \\d+|Baud|BitClock)="));
    QByteArray kept;
    for (const QByteArray& line : file.split('\n'))
        if (!added.match(QString::fromLatin1(line)).hasMatch())
            kept += line + '\n';
    kept.chop(1);
    return kept;
}
