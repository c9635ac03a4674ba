#pragma once

#include "ini/storedtext.h"

#include <QString>

#include <string>

// Bytes a project holds as a control shows them: UTF-8 as it is, another code page decoded
// (ini/storedtext.h). kestrane::storedTextFor takes a control's text back to the bytes.
inline QString shownText(const std::string& bytes)
{
    return QString::fromStdString(kestrane::utf8FromStoredText(bytes));
}
