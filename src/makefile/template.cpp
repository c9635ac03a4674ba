#include "makefile/template.h"
namespace kestrane {
const char* const HomePageAddress = "https://kestrane.example.org/";
const char* const AvrdudePageAddress = "https://github.com/avrdudes/avrdude";
const std::vector<std::string>& makefileTemplate() { static const std::vector<std::string> lines; return lines; }
}
