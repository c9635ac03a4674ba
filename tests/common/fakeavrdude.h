#pragma once

#include "common/files.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

// A PATH of the test's own for the life of the object: a directory with no avrdude, or with a
// stand-in whose `-c ?` lists the ids given as avrdude 7 does (on standard error, status 1) and
// whose other calls run the shell lines given (none: they list the ids too).
class AvrdudeOnPath {
public:
    // No avrdude on the PATH.
    AvrdudeOnPath()
        : saved_(qgetenv("PATH"))
    {
        qputenv("PATH", dir_.path().toLocal8Bit());
    }

    // An avrdude that knows these programmers.
    explicit AvrdudeOnPath(const QStringList& ids, const QByteArray& otherCalls = {})
        : AvrdudeOnPath()
    {
        // Shell built-ins only, or programs named by their path: the PATH leads nowhere else.
        QByteArray script = "#!/bin/sh\n";
        if (!otherCalls.isEmpty())
            script += "if [ \"$*\" != '-c ?' ]; then\n" + otherCalls + "\nfi\n";
        script += "echo >&2\necho 'Valid programmers are:' >&2\n";
        for (const QString& id : ids)
            script += "echo '  " + id.toUtf8() + " = " + id.toUtf8() + " programmer' >&2\n";
        script += "exit 1\n";
        const QString avrdude = dir_.filePath(QStringLiteral("avrdude"));
        writeFile(avrdude, script);
        QFile::setPermissions(avrdude, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    AvrdudeOnPath(const AvrdudeOnPath&) = delete;
    AvrdudeOnPath& operator=(const AvrdudeOnPath&) = delete;
    ~AvrdudeOnPath() { qputenv("PATH", saved_); }

private:
    QByteArray saved_;
    QTemporaryDir dir_;
};
