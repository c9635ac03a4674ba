#pragma once

#include <stdexcept>
#include <string>

namespace kestrane {

// A failure of the INI layer; what() reads as a message for the user and names the file.
class IniError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace kestrane
