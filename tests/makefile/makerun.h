#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// GNU make run in a directory, its output and errors together.
struct MakeRun {
    int exitCode = -1;
    QString output;
};

inline MakeRun runMake(const QString& directory, const QStringList& arguments,
                       const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess make;
    make.setProcessEnvironment(environment);
    make.setWorkingDirectory(directory);
    make.setProcessChannelMode(QProcess::MergedChannels);
    make.start(QStringLiteral("make"), arguments);
    if (!make.waitForFinished(300000)) {
        make.kill();
        make.waitForFinished();
        return {-1, QStringLiteral("make did not finish")};
    }
    return {make.exitStatus() == QProcess::NormalExit ? make.exitCode() : -1, QString::fromLocal8Bit(make.readAll())};
}
