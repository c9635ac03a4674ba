// kestrane-cli boards: the board presets, shipped and the user's own.
#include "cli/cli.h"
#include "cli/processorfiles.h"

#include "ini/wholefile.h"
#include "project/appfiles.h"
#include "project/boards.h"

#include <algorithm>
#include <array>

namespace kestrane::cli {

namespace {

// Has to match the number of values columnsOf lists: a larger count would leave empty columns at
// the end, a smaller one would not compile.
constexpr std::size_t BoardColumns = 5;

// An empty value becomes "-", so that a row split at blanks keeps its columns in place. The name
// is passed on as it is.
std::array<std::string, BoardColumns> columnsOf(const Board& board)
{
    const auto orDash = [](const std::string& text) { return text.empty() ? std::string("-") : text; };
    return {
        board.name, orDash(board.processor), orDash(board.cpuFrequency), orDash(board.programmer), orDash(board.baud)};
}

} // namespace

int runBoards(const std::vector<std::string>& args, const std::string& defaultDir, std::ostream& out, std::ostream& err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromStdString(
        "Lists the board presets, one a line: the board, its processor, F_CPU, programmer and baud rate\n"
        "(\"-\" where the board leaves it as the project has it, or to avrdude). The presets come from "
        + std::string(BoardsFileName) + "\nbeside the program and from the user's own file, "
        + nativePath(userConfigDirectory() + std::string(BoardsFileName))
        + ",\nwhose boards end in \"user:\" and the file's name; a board named there as a shipped one takes "
          "its\nplace. A mistake in a file is reported with its line, and the other boards are still listed."));
    parser.addOption(
        {QStringLiteral("dir"), QStringLiteral("Read the shipped presets from DIR."), QStringLiteral("DIR")});
    if (!parseArguments(parser, "boards", args, out))
        return Success;
    if (!parser.positionalArguments().isEmpty())
        throw UsageFailure("boards takes no arguments", helpText(parser, "boards"));

    // --dir changes where the shipped presets come from; the user's own file is read from the same
    // place either way.
    const std::string dir = descriptionDirectory(parser, defaultDir);
    const BoardList list =
        loadBoards(dir + std::string(BoardsFileName), userConfigDirectory() + std::string(BoardsFileName));
    // A first pass finds the widest entry of each column, the second pads to it plus two blanks.
    // With the names "Uno" and "Nano" the width is 4, so "Uno" gets 3 blanks and "Nano" 2. Widths
    // count bytes, not characters.
    std::array<std::size_t, BoardColumns> widths{};
    for (const Board& board : list.boards) {
        const auto columns = columnsOf(board);
        for (std::size_t i = 0; i < BoardColumns; ++i)
            widths[i] = std::max(widths[i], columns[i].size());
    }
    for (const Board& board : list.boards) {
        const auto columns = columnsOf(board);
        std::string line;
        for (std::size_t i = 0; i < BoardColumns; ++i)
            line += columns[i] + std::string(widths[i] - columns[i].size() + 2, ' ');
        if (board.fromUser)
            line += "user: " + nativePath(board.file);
        // Cuts the padding of the last column, which stays at the end when no user file follows.
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << '\n';
    }
    // Problems go to `err`, so the list on `out` stays plain. One problem is enough for the exit
    // code Failure, even though the boards were listed.
    for (const std::string& problem : list.problems)
        err << "kestrane-cli: " << problem << '\n';
    return list.problems.empty() ? Success : Failure;
}

} // namespace kestrane::cli
