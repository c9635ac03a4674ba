#pragma once

#include "actions/chipcommands.h"
#include "actions/toolaction.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrane {

// How a read or a write of the chip ended.
struct ChipResult {
    bool succeeded = false;
    bool cancelled = false;
    std::int64_t milliseconds = 0; // avrdude's runs together
    std::string error;             // what failed, why, and what to do
    // What the chip holds: the read, or after a write its read-back (also when the write failed
    // its verification and the chip could still be read).
    std::optional<ChipReading> reading;
    // The chip answered with another processor's signature: those that have it (empty when no
    // description has it). reading holds what was read then, which is not the selected processor's.
    bool signatureMismatch = false;
    std::vector<std::string> signatureProcessors;
};

struct ChipEvents {
    std::function<void(const std::string& commandLine)> stepStarted;
    std::function<void(const std::vector<std::string>& lines)> lines;
    std::function<void(const ToolProgress& progress)> progress;
    std::function<void(const ChipResult& result)> finished;
};

// Reads the chip's signature, fuses and lock byte, or writes the chosen bytes and reads them back,
// through avrdude on the ToolAction runner: never blocking, cancel() stops avrdude, and a run that
// outlasts the time limit is stopped as a chip or programmer that does not answer. finished comes
// once per start, from the event loop. Do not destroy it inside its own callbacks.
class ChipAction {
public:
    static constexpr std::chrono::seconds DefaultTimeLimit{90};

    explicit ChipAction(ChipEvents events);
    ~ChipAction();
    ChipAction(const ChipAction&) = delete;
    ChipAction& operator=(const ChipAction&) = delete;

    // Each throws std::runtime_error before anything runs: avrdude missing, a programmer that
    // cannot (requireChipProgrammer), a baud rate or bit clock avrdude would refuse, a byte to
    // write the chip lacks, another run still going.
    void startRead(const ChipTarget& target);
    void startWrite(const ChipTarget& target, const FuseBytes& values, const FuseWriteFlags& written);
    void cancel();
    bool running() const;
    // For each avrdude run.
    void setTimeLimit(std::chrono::milliseconds limit);

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace kestrane
