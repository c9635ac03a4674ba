// placeholder: replaced by the INI layer
#include "ini/inifile.h"
namespace kestrane {
IniFile::IniFile(std::string path) : path_(std::move(path)) {}
}
