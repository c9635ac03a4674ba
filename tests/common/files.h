#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <string>

// Files as tests read and write them.

// The file's bytes; "<missing>" when it cannot be read, which no expected content equals.
inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Writes the bytes in place of the file; a file that cannot be written fails the test.
inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
}

// The same for tests that hold bytes in a std::string, as the core does.
inline std::string readBytes(const QString& path)
{
    return readFile(path).toStdString();
}

inline void writeBytes(const QString& path, const std::string& bytes)
{
    writeFile(path, QByteArray::fromStdString(bytes));
}
