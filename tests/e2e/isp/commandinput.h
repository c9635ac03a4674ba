#pragma once

#include <string>
#include <vector>

// Lines arriving on standard input, taken without waiting.
class CommandInput {
public:
    CommandInput();
    ~CommandInput();
    CommandInput(const CommandInput&) = delete;
    CommandInput& operator=(const CommandInput&) = delete;

    // The whole lines that arrived since the last call.
    std::vector<std::string> takeLines();

    // True once the writer has closed its end.
    bool closed() const { return closed_; }

private:
    int originalFlags_ = -1; // given back at the end: a terminal shares them with the shell
    std::string pending_;
    bool closed_ = false;
};
