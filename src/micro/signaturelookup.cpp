#include "micro/signaturelookup.h"

#include "ini/inifile.h"

#include <cstdio>
#include <exception>

namespace kestrane {

std::string signatureText(const ChipSignature& signature)
{
    char text[7];
    std::snprintf(text, sizeof text, "%02x%02x%02x", signature[0], signature[1], signature[2]);
    return text;
}

std::vector<std::string> processorsWithSignature(const std::string& dir, const std::vector<DescriptionFile>& files,
                                                 const ChipSignature& signature)
{
    std::vector<std::string> found;
    for (const DescriptionFile& file : files) {
        try {
            // Only [Micro] is wanted: the options are not worked out.
            const IniFile ini(dir + file.fileName);
            if (parseChipSignature(ini.readString("Micro", "Signature", "")) == signature)
                found.push_back(file.processor);
        } catch (const std::exception&) {
            continue; // the list's other descriptions still tell
        }
    }
    return found;
}

} // namespace kestrane
