#pragma once

#include <QString>

#include <string>

// Why a path cannot serve as a directory, or as a file to open, in the system's words ("No such
// file or directory", "Not a directory", "Permission denied"); empty when it can.
std::string whyNoDirectory(const QString& path);
std::string whyNoFile(const QString& path);
