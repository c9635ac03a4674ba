#include "project/boards.h"

#include "ini/inierror.h"
#include "ini/inifile.h"
#include "ini/messagetext.h"
#include "ini/wholefile.h"
#include "micro/asciicase.h"

#include <QFileInfo>

#include <algorithm>
#include <regex>
#include <stdexcept>
#include <string_view>

namespace kestrane {

namespace {

// Past this many, a file's further problems are counted, not listed: each message costs a look
// through the file for its line.
constexpr std::size_t MaxProblemsListed = 20;

bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
           && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

// Not empty, and every character a letter, a digit or one of others.
bool madeOf(std::string_view text, std::string_view others)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [others](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
               || others.find(c) != std::string_view::npos;
    });
}

// 1 to 999 999 999 as avrdude and the makefile read it: no leading zero, which would make it octal.
bool isCount(std::string_view text)
{
    return !text.empty() && text.size() <= 9 && text.front() != '0'
           && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A value that cannot be what its key asks for; the text says what it should be.
struct BadValue {
    std::string what;
};

std::string quoted(const std::string& value)
{
    return quotedValue(value);
}

std::uint8_t fuseValue(const std::string& text)
{
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    const std::string_view allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
    if (!digits.empty() && digits.size() <= 3 && digits.find_first_not_of(allowed) == std::string::npos) {
        const int value = std::stoi(digits, nullptr, hex ? 16 : 10);
        if (value <= 255)
            return static_cast<std::uint8_t>(value);
    }
    throw BadValue{"is not a byte (0 to 255, or 0x00 to 0xFF)"};
}

// avrdude's -B: a number of microseconds above 0, or a frequency in Hz, kHz or MHz.
bool isBitClock(const std::string& text)
{
    static const std::regex pattern("([0-9]+\\.?[0-9]*|\\.[0-9]+)([hH][zZ]|[kMm][hH][zZ])?");
    return std::regex_match(text, pattern) && text.find_first_of("123456789") != std::string::npos;
}

bool isProcessorName(const std::string& text)
{
    return madeOf(text, "_");
}

bool isProgrammerId(const std::string& text)
{
    return madeOf(text, "_.-") && !text.starts_with('-');
}

bool isCountText(const std::string& text)
{
    return isCount(text);
}

// A key whose value a board keeps as text, once it is what the key asks for.
struct TextKey {
    std::string_view name;
    std::string Board::*member;
    bool (*valid)(const std::string&);
    std::string_view expected; // what the value should be, for the message
};

constexpr TextKey TextKeys[] = {
    {"Processor", &Board::processor, isProcessorName, "a processor name as the processor list shows it (ATmega328P)"},
    {"F_CPU", &Board::cpuFrequency, isCountText, "a clock in Hz (digits, such as 16000000)"},
    {"Programmer", &Board::programmer, isProgrammerId, "an avrdude programmer id (such as usbasp)"},
    {"Baud", &Board::baud, isCountText, "a baud rate (digits, such as 115200)"},
    {"BitClock", &Board::bitClock, isBitClock, "a bit clock as avrdude's -B takes it (10, or 125kHz)"},
};
constexpr std::string_view PortKey = "Port";

void readPort(Board& board, const std::string& value)
{
    if (sameName(value, "usb")) {
        board.portKind = BoardPort::Usb;
        return;
    }
    if (!madeOf(value, "_./:-") || value.starts_with('-'))
        throw BadValue{"Port " + quoted(value) + " is neither usb nor a serial device (such as /dev/ttyACM0)"};
    board.portKind = BoardPort::Serial;
    board.port = value;
}

void readFuse(Board& board, const FuseByte& byte, const std::string& value)
{
    std::uint8_t fuse = 0;
    try {
        fuse = fuseValue(value);
    } catch (const BadValue& error) {
        throw BadValue{std::string(byte.memory) + " " + quoted(value) + " " + error.what};
    }
    if (!board.fuses)
        board.fuses = FuseBytes{255, 255, 255, 255, 255};
    (*board.fuses)[byte.index] = fuse;
}

bool isBoardKey(const std::string& key)
{
    const auto named = [&](std::string_view name) { return sameName(name, key); };
    return std::any_of(std::begin(TextKeys), std::end(TextKeys), [&](const TextKey& row) { return named(row.name); })
           || named(PortKey) || std::any_of(FuseByteTable.begin(), FuseByteTable.end(), [&](const FuseByte& b) {
                  return named(b.memory);
              });
}

// Reads one key of a board (isBoardKey). Throws BadValue, naming the key, for a value that is not
// what the key asks for.
void readBoardKey(Board& board, const std::string& key, const std::string& value)
{
    for (const TextKey& row : TextKeys) {
        if (!sameName(row.name, key))
            continue;
        if (!row.valid(value))
            throw BadValue{std::string(row.name) + " " + quoted(value) + " is not " + std::string(row.expected)};
        board.*row.member = value;
        return;
    }
    if (sameName(key, PortKey)) {
        readPort(board, value);
        return;
    }
    for (const FuseByte& byte : FuseByteTable) {
        if (sameName(byte.memory, key)) {
            readFuse(board, byte, value);
            return;
        }
    }
}

std::string knownKeys()
{
    std::string names;
    for (const TextKey& key : TextKeys)
        names += std::string(key.name) + ", ";
    names += std::string(PortKey);
    for (const FuseByte& byte : FuseByteTable)
        names += ", " + std::string(byte.memory);
    return names;
}

// Collects a file's problems as "<file> line <n>: <what>", and counts those past the limit.
class Problems {
public:
    Problems(const IniFile& ini, BoardList& list)
        : ini_(ini)
        , list_(list)
        , file_(nativePath(ini.path()))
    {
    }
    ~Problems()
    {
        if (count_ > MaxProblemsListed)
            list_.problems.push_back(file_ + ": " + std::to_string(count_ - MaxProblemsListed) + " more problems");
    }
    Problems(const Problems&) = delete;
    Problems& operator=(const Problems&) = delete;

    // line: a function giving the line number, asked only for a problem that is listed.
    template <typename Line>
    void add(Line line, const std::string& what)
    {
        if (++count_ <= MaxProblemsListed)
            list_.problems.push_back(file_ + " line " + std::to_string(line()) + ": " + what);
    }
    const IniFile& ini() const { return ini_; }

private:
    const IniFile& ini_;
    BoardList& list_;
    std::string file_;
    std::size_t count_ = 0;
};

void reportUnreadLines(Problems& problems)
{
    bool inRepeatedSection = false;
    std::size_t previous = 0;
    for (const IniFile::UnreadLine& line : problems.ini().unreadLines()) {
        const auto at = [number = line.number] { return number; };
        switch (line.reason) {
        case IniFile::UnreadLine::NotAKey:
            problems.add(at, "this line is neither Key=value, a [board name] nor a comment (; or #)");
            break;
        case IniFile::UnreadLine::BeforeFirstSection:
            problems.add(at, "this line stands before the first [board name]");
            break;
        case IniFile::UnreadLine::RepeatedKey:
            problems.add(at, "this key was given before for the same board; only the first is read");
            break;
        case IniFile::UnreadLine::RepeatedSection:
            // One message for the whole section: its header, or its first line the reader reaches.
            if (!inRepeatedSection || line.number != previous + 1)
                problems.add(at, "this board was named before in the file; only the first is read");
            break;
        }
        inRepeatedSection = line.reason == IniFile::UnreadLine::RepeatedSection;
        previous = line.number;
    }
}

// The board of one section, or nullopt after adding its problems.
std::optional<Board> readBoard(const std::string& name, bool fromUser, Problems& problems)
{
    const IniFile& ini = problems.ini();
    Board board;
    board.name = name;
    board.file = ini.path();
    board.fromUser = fromUser;
    bool bad = false;
    bool statesSomething = false;
    for (const auto& entry : ini.readSection(name)) {
        const std::string& key = entry.first;
        const std::string& value = entry.second;
        if (key.starts_with('#')) // a key put out of use the way a shell comment does it
            continue;
        const auto at = [&] { return ini.lineNumber(name, key); };
        if (!isBoardKey(key)) {
            problems.add(at, "unknown key " + key + " (a board takes " + knownKeys() + ")");
            bad = true;
        } else if (!value.empty()) {
            try {
                readBoardKey(board, key, value);
                statesSomething = true;
            } catch (const BadValue& error) {
                problems.add(at, error.what);
                bad = true;
            }
        }
    }
    const auto header = [&] { return ini.lineNumber(name); };
    if (!bad && board.fuses && board.processor.empty()) {
        problems.add(header, "board " + quoted(name) + " gives fuse bytes but no Processor they belong to");
        bad = true;
    }
    if (!bad && !statesSomething) {
        problems.add(header, "board " + quoted(name) + " states nothing (a board takes " + knownKeys() + ")");
        bad = true;
    }
    if (!bad && name.empty()) {
        problems.add(header, "a board needs a name between the brackets");
        bad = true;
    }
    return bad ? std::nullopt : std::optional<Board>(std::move(board));
}

void addBoard(BoardList& list, Board board)
{
    const auto same = std::find_if(
        list.boards.begin(), list.boards.end(), [&](const Board& other) { return sameName(other.name, board.name); });
    if (same != list.boards.end())
        *same = std::move(board);
    else
        list.boards.push_back(std::move(board));
}

void readBoardFile(const std::string& path, bool fromUser, BoardList& list)
{
    try {
        readBoards(IniFile(path), fromUser, list);
    } catch (const IniError& error) {
        list.problems.emplace_back(error.what());
    }
}

} // namespace

void readBoards(const IniFile& ini, bool fromUser, BoardList& list)
{
    Problems problems(ini, list);
    reportUnreadLines(problems);
    for (const std::string& name : ini.sectionNames())
        if (std::optional<Board> board = readBoard(name, fromUser, problems))
            addBoard(list, std::move(*board));
}

BoardList loadBoards(const std::string& shippedFile, const std::string& userFile)
{
    BoardList list;
    if (QFileInfo::exists(QString::fromStdString(shippedFile)))
        readBoardFile(shippedFile, false, list);
    else
        list.problems.push_back("The board presets " + nativePath(shippedFile)
                                + " are missing: the program is not installed whole.");
    if (!userFile.empty())
        readBoardFile(userFile, true, list);
    return list;
}

} // namespace kestrane
