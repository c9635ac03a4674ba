// Any bytes as an INI document: reading, writing and reading back must never fault.
#include "ini/inifile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    kestrane::IniFile ini = kestrane::IniFile::fromText(text);

    // Names and values taken from the input itself reach the parts of the reader that plain keys miss.
    const std::string_view head = text.substr(0, std::min<std::size_t>(text.size(), 16));
    const std::string_view tail = text.substr(head.size(), 16);
    (void)ini.readString(head, tail, "default");
    (void)ini.readInteger(head, tail, -1);
    (void)ini.readBool("Settings", "Prog_Flash", true);
    (void)ini.hasSection(head);
    (void)ini.hasKey(head, tail);

    try {
        ini.writeString(head, tail, text.substr(head.size() + tail.size(), 32));
        ini.writeInteger("Fuses", "4", -1);
        ini.deleteKey(head, tail);
    } catch (const std::runtime_error&) {
        // a name or value the format cannot hold is refused, which is fine
    }
    const kestrane::IniFile again = kestrane::IniFile::fromText(ini.toText());
    (void)again.toText();
    return 0;
}
