#pragma once

#include "micro/description.h"
#include "micro/processorlist.h"

#include <string>
#include <vector>

namespace kestrane {

// Six lower-case hex digits, as avrdude and kestrane-cli show a signature: "1e930b".
std::string signatureText(const ChipSignature& signature);

// The processors (of files, in their order) whose description in dir gives this [Micro]
// Signature. Several may share one (an ATtiny13 and an ATtiny13A); a description that cannot be
// read is passed over.
std::vector<std::string> processorsWithSignature(const std::string& dir, const std::vector<DescriptionFile>& files,
                                                 const ChipSignature& signature);

} // namespace kestrane
