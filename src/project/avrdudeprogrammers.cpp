/*
 * Asks an avrdude program which programmer ids it knows. The path that findAvrdude returns can go
 * to askAvrdudeProgrammers, which runs the program under a time limit and hands its whole output
 * to the parser. Whether the parser finds any ids then decides between Listed and Failed.
 */
#include "project/avrdudeprogrammers.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <regex>

namespace kestrane {

namespace {

std::string withoutLineEnd(std::string_view line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    return std::string(line);
}

} // namespace

std::set<std::string, std::less<>> parseAvrdudeProgrammerList(std::string_view text)
{
    // The id is the unbroken run between the indent and a spaced equals sign: "  usbasp = USBasp"
    // gives usbasp, while a line without indent does not match.
    static const std::regex entry(R"(\s+(\S+)\s+=\s+.*)");
    std::set<std::string, std::less<>> ids;
    bool inList = false;
    std::size_t start = 0;
    while (start < text.size()) {
        // A last line without a line end gives npos, cut here to the text's size, so start passes
        // the end and the loop stops.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = withoutLineEnd(text.substr(start, end - start));
        start = end + 1;
        if (line.find("Valid programmers are:") != std::string::npos) {
            inList = true;
            continue;
        }
        std::smatch parts;
        if (inList && std::regex_match(line, parts, entry))
            ids.insert(parts[1].str());
    }
    return ids;
}

std::string findAvrdude()
{
    return QStandardPaths::findExecutable(QStringLiteral("avrdude")).toStdString();
}

AvrdudeProgrammers askAvrdudeProgrammers(const std::string& program, std::chrono::milliseconds timeLimit)
{
    AvrdudeProgrammers answer;
    if (program.empty())
        return answer;
    // Set before the run, so that each early return below reports Failed.
    answer.status = AvrdudeProgrammers::Status::Failed;

    QProcess avrdude;
    avrdude.setProcessChannelMode(QProcess::MergedChannels); // the list goes to standard error
    avrdude.start(QString::fromStdString(program), {QStringLiteral("-c"), QStringLiteral("?")});
    if (!avrdude.waitForFinished(static_cast<int>(timeLimit.count()))) {
        // Read before kill, after which a program that had started would look the same as one that
        // never did.
        const bool started = avrdude.state() != QProcess::NotRunning;
        avrdude.kill();
        avrdude.waitForFinished();
        answer.problem = started ? "avrdude -c ? did not answer within " + std::to_string(timeLimit.count()) + " ms"
                                 : "avrdude could not be started: " + avrdude.errorString().toStdString();
        return answer;
    }
    // avrdude ends `-c ?` with status 1 however well it went, so only the list tells.
    answer.ids = parseAvrdudeProgrammerList(avrdude.readAll().toStdString());
    if (answer.ids.empty()) {
        answer.problem = "avrdude -c ? printed no list of programmers";
        return answer;
    }
    answer.status = AvrdudeProgrammers::Status::Listed;
    return answer;
}

} // namespace kestrane
