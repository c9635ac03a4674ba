#pragma once

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>

// A project file as an older version would have written it: the lines of the keys this version
// adds, and the "[Window]" section Settings.ini gains, are taken out; every other line is left as
// it is, line ends and 8-bit bytes included.
inline QByteArray withoutAddedKeys(const QByteArray& file)
{
    static const QRegularExpression added(
        QStringLiteral("^(MicroName|ProgrammerName|PortName|TargDirRelative|F_CPU|IncDir \\d+|Baud|BitClock)="));
    QByteArray kept;
    bool inWindowSection = false;
    const QList<QByteArray> lines = file.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line.startsWith('['))
            inWindowSection = line.trimmed() == "[Window]";
        const bool last = i == lines.size() - 1; // what follows the last line end
        if (last || (!inWindowSection && !added.match(QString::fromLatin1(line)).hasMatch()))
            kept += line + (last ? "" : "\n");
    }
    return kept;
}
