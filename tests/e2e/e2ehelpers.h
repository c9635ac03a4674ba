/*
 * Starts programs as child processes, waits for them and returns exit status and captured output
 * in a Run. Program paths and copied data files are both rooted at KESTRANE_BINARY_DIR, and the
 * processor lookup goes through the same process call as the tests.
 */
#pragma once

#include "common/files.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <string>

// Small helpers for tests that run the real programs.
namespace e2e {

// The status stays -1 for a program that did not start, ran out of time or crashed, so a check for
// 0 covers them all.
struct Run {
    int status = -1;
    QString out;
    QString err;
};

inline Run run(const QString& program, const QStringList& args, const QString& workDir = {},
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
               int timeoutMs = 120000)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!workDir.isEmpty())
        process.setWorkingDirectory(workDir);
    process.start(program, args);
    Run result;
    // The wait also returns false when the program could not start, so both cases share one
    // message. The second wait lets the killed process end before its QProcess is destroyed.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        result.err = QStringLiteral("timed out or failed to start: ") + program;
        return result;
    }
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

inline QString binary(const char* name)
{
    return QStringLiteral(KESTRANE_BINARY_DIR "/") + QString::fromLatin1(name);
}

inline bool haveTools(const QStringList& tools)
{
    for (const QString& tool : tools)
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return false;
    return true;
}

// Where the processor list (and so a project's MicroBox) has `name`; -1 when it lacks it.
inline int processorIndex(const QString& name)
{
    const Run processors = run(binary("kestrane-cli"), {QStringLiteral("processors")});
    // Counts lines from 0: a name on the third line gives 2. A failed listing gives -1 as well.
    return processors.status == 0 ? static_cast<int>(processors.out.split('\n').indexOf(name)) : -1;
}

// Copies the files the program keeps beside itself (descriptions, pictures) into dir.
inline void copyProgramFiles(const QString& dir, bool withPrograms = false)
{
    const QDir build(QStringLiteral(KESTRANE_BINARY_DIR));
    QStringList patterns{QStringLiteral("*.Dat"), QStringLiteral("*.gif"), QStringLiteral("Boards.ini")};
    if (withPrograms)
        patterns << QStringLiteral("kestrane");
    // QFile::copy does not overwrite, so a file already in dir keeps its content.
    for (const QString& name : build.entryList(patterns, QDir::Files))
        QFile::copy(build.filePath(name), QDir(dir).filePath(name));
}

} // namespace e2e
