/*
 * Compares the makefile in a directory with the lines the project makes now, and writes those
 * lines where that is allowed. checkMakefile only classifies what is there; syncMakefile acts on
 * its answer by returning, throwing or saving. The checks follow the order in which GNU make looks
 * for its file: GNUmakefile, makefile, Makefile.
 */
#include "actions/makefilesync.h"

#include "ini/wholefile.h"
#include "makefile/generator.h"
#include "makefile/ownmakefile.h"

#include <QDir>
#include <QFileInfo>

namespace kestrane {

namespace {

// GNU make reads the first of these that is there; "makefile" is the one Kestrane writes.
const char* const NamesReadBefore[] = {"GNUmakefile"};
const char* const NamesReadAfter[] = {"Makefile"};

// A file of exactly this name: on a file system that ignores letter case "Makefile" is our "makefile".
bool hasEntry(const QDir& dir, const char* name)
{
    // Listing the names and comparing them respects letter case, where asking whether the path
    // exists would not on every file system.
    return dir.entryList(QDir::Files | QDir::Hidden | QDir::System).contains(QString::fromLatin1(name));
}

// Splits at line feeds and drops a carriage return before them, so "a\r\nb\r\n" and "a\nb" both
// give "a" and "b". A makefile that differs only in its line endings is therefore not stale.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(from, end - from);
        if (line.ends_with('\r'))
            line.pop_back();
        lines.push_back(std::move(line));
        // When the last line has no line feed this is one past the size, which ends the loop.
        from = end + 1;
    }
    return lines;
}

} // namespace

MakefileCheck checkMakefile(const std::string& dir, const std::vector<std::string>& lines)
{
    const QDir directory(QString::fromStdString(dir));
    for (const char* name : NamesReadBefore)
        if (hasEntry(directory, name))
            return {MakefileState::Foreign, dir + name};
    const std::string path = dir + "makefile";
    std::optional<std::string> text;
    try {
        text = readWholeFile(path);
    } catch (const FileError& error) {
        throw std::runtime_error("Cannot read " + nativePath(path) + ": " + error.reason());
    }
    // Makefile matters only here: with a "makefile" present, make would not get to it.
    if (!text) {
        for (const char* name : NamesReadAfter)
            if (hasEntry(directory, name))
                return {MakefileState::Foreign, dir + name};
        return {MakefileState::Absent, path};
    }
    switch (makefileOrigin(*text)) {
    case MakefileOrigin::Foreign:
        return {MakefileState::Foreign, path};
    case MakefileOrigin::Edited:
        return {MakefileState::Edited, path};
    case MakefileOrigin::Own:
        break;
    }
    return {linesOf(*text) == lines ? MakefileState::UpToDate : MakefileState::Stale, path};
}

bool syncMakefile(const std::string& dir, const std::vector<std::string>& lines, bool replaceOthers)
{
    const MakefileCheck check = checkMakefile(dir, lines);
    const std::string shown = nativePath(check.path);
    switch (check.state) {
    case MakefileState::UpToDate:
        return false;
    case MakefileState::Absent:
    case MakefileState::Stale:
        break;
    case MakefileState::Edited:
        if (!replaceOthers)
            throw MakefileNotOurs(check,
                                  shown
                                      + " was written by Kestrane and changed since; it is left as it is. "
                                        "Move it away to let Kestrane write the project's makefile.");
        break;
    case MakefileState::Foreign:
        // The path may name a GNUmakefile, which make would go on reading, or a Makefile, which a
        // new "makefile" beside it would silently displace. So replaceOthers covers only a file
        // that is itself called "makefile".
        if (!replaceOthers || QFileInfo(QString::fromStdString(check.path)).fileName() != QStringLiteral("makefile"))
            throw MakefileNotOurs(check,
                                  shown
                                      + " was not written by Kestrane; it is left as it is. Move it away "
                                        "to let Kestrane write the project's makefile.");
        break;
    }
    // In the cases that get here, check.path is this same file.
    saveMakefile(dir + "makefile", lines);
    return true;
}

} // namespace kestrane
