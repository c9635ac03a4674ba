#include "makefile/makefiletext.h"

#include "ini/messagetext.h"

#include <array>
#include <cstdio>
#include <stdexcept>

namespace kestrane {

namespace {

constexpr std::string_view PlainPunctuation = "_-./+~";

// What make reads as rule syntax in a dependency file: a recipe, another target, a variable
// assignment ("a=b", "a!=command"), order-only prerequisites, a pattern. The compiler escapes
// blanks, "$" and "#" there, but none of these.
constexpr std::string_view DependencySyntax = ";:=|%";

// Besides the control characters: the Unicode line breaks, which the window showing the makefile
// would split the line at.
constexpr std::array<std::string_view, 3> UnicodeLineBreaks{"\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9"};

[[noreturn]] void refuse(std::string_view field, std::string_view value, const std::string& why)
{
    throw std::runtime_error(std::string(field) + " " + quotedValue(value) + " cannot go into a makefile: " + why
                             + ".");
}

std::string nameOf(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    if (c == ' ')
        return "a blank";
    if (c == '\t')
        return "a tab";
    if (byte < 0x20 || byte == 0x7F) {
        char code[8];
        std::snprintf(code, sizeof code, "%04X", byte);
        return std::string("the control character U+") + code;
    }
    return std::string("\"") + c + "\"";
}

// Line breaks and control characters end or spoil the makefile line whatever the field.
void checkOneLine(std::string_view field, std::string_view value)
{
    for (const std::string_view lineBreak : UnicodeLineBreaks)
        if (value.find(lineBreak) != std::string_view::npos)
            refuse(field, value, "it holds a line break");
    for (const char c : value) {
        if (c == '\n' || c == '\r')
            refuse(field, value, "it holds a line break");
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            refuse(field, value, "make or the shell would not take " + nameOf(c) + " as part of a name");
    }
}

// Why a character that is not plain is refused.
std::string whyNotPlain(char c)
{
    if (c == ',')
        return "the tools it is handed on to (the linker and the assembler through the compiler) split lists "
               "at \",\"";
    return "make or the shell would not take " + nameOf(c) + " as part of a name";
}

bool isPlain(char c, std::string_view extraCharacters)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
           || PlainPunctuation.find(c) != std::string_view::npos || extraCharacters.find(c) != std::string_view::npos;
}

} // namespace

void checkPlainName(std::string_view field, std::string_view value, std::string_view extraCharacters)
{
    checkOneLine(field, value);
    for (const char c : value)
        if (!isPlain(c, extraCharacters))
            refuse(field, value, whyNotPlain(c));
    if (value.starts_with('-'))
        refuse(field, value, "it begins with \"-\", which a command would take for an option");
}

void checkSourceName(std::string_view field, std::string_view value)
{
    checkPlainName(field, value);
    if (value.starts_with('~'))
        refuse(field, value, "it begins with \"~\", which make and the shell would take for a home directory");
}

void checkTargetName(std::string_view field, std::string_view value)
{
    checkSourceName(field, value);
    if (value.find('/') != std::string_view::npos || value == "." || value == "..")
        refuse(field,
               value,
               "it names the files that make builds and \"make clean\" removes in the project folder, so it "
               "must be a name, not a path");
}

void checkAvrdudeName(std::string_view field, std::string_view value)
{
    checkPlainName(field, value);
    if (value.find('/') != std::string_view::npos)
        refuse(field,
               value,
               "avrdude would take \"/\" as a request to list what it knows of the name, and then program "
               "nothing and report success");
}

std::string quotedIncludeDirectory(std::string_view field, std::string_view directory)
{
    checkOneLine(field, directory);
    // Make splits the list at blanks and joins the words again with one blank each; a closing quote
    // standing alone after a blank would be taken for the start of the next directory.
    if (directory.find("  ") != std::string_view::npos)
        refuse(field, directory, "make would join the blanks in a row into one");
    if (directory.ends_with(' '))
        refuse(field, directory, "it ends with a blank, which make would not keep");
#ifdef _WIN32
    // make for Windows reads a drive letter's colon as part of the path.
    const std::size_t driveLetter = directory.size() >= 2 && directory[1] == ':' ? 2 : 0;
#else
    const std::size_t driveLetter = 0;
#endif
    const auto syntax = directory.find_first_of(DependencySyntax, driveLetter);
    if (syntax != std::string_view::npos)
        refuse(field,
               directory,
               "make would read " + nameOf(directory[syntax])
                   + " as rule syntax in the dependency files, where the compiler writes the headers it finds there");
    std::string quoted = "\"";
    for (const char c : directory) {
        switch (c) {
        case '#':
            refuse(field, directory, "make would take \"#\" as the start of a comment");
        case '$':
            quoted += "\\$$";
            break;
        case '"':
        case '`':
        case '\\':
            quoted += '\\';
            quoted += c;
            break;
        default:
            quoted += c;
        }
    }
    return quoted + '"';
}

} // namespace kestrane
