/*
 * Recognises two kinds of line in the tools' output by their text alone: a diagnostic with its
 * place in a file, and avrdude's progress bar. Each function looks at a single line, keeps nothing
 * between calls and returns nullopt for a line of another kind.
 */
#include "actions/outputline.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>

namespace kestrane {

std::optional<Diagnostic> parseDiagnostic(std::string_view line)
{
    // The file may hold colons (a drive letter on Windows); the line and column are numbers. The
    // linker names no severity: its "undefined reference" stops the build all the same.
    static const QRegularExpression pattern(QStringLiteral("^(.+?):(\\d+):(?:(\\d+):)? (.*)$"));
    const QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    // "main.c:12:5: warning: unused" gives main.c, 12, 5 and "warning: unused".
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString rest = match.capturedView(4).toString();
    Diagnostic diagnostic;
    // The assembler capitalises its severities.
    if (rest.startsWith(QStringLiteral("warning:")) || rest.startsWith(QStringLiteral("Warning:")))
        diagnostic.severity = Severity::Warning;
    else if (rest.startsWith(QStringLiteral("error:")) || rest.startsWith(QStringLiteral("Error:"))
             || rest.startsWith(QStringLiteral("fatal error:"))
             || rest.startsWith(QStringLiteral("undefined reference")))
        diagnostic.severity = Severity::Error;
    else
        return std::nullopt;
    diagnostic.file = match.captured(1).toStdString();
    diagnostic.line = match.captured(2).toInt();
    // Without a column the group is empty, and toInt makes that 0.
    diagnostic.column = match.captured(3).toInt();
    // toInt also gives 0 for a number too large for an int, so such a line is refused as well.
    if (diagnostic.line <= 0)
        return std::nullopt;
    return diagnostic;
}

std::optional<ToolProgress> avrdudeProgress(std::string_view line)
{
    for (const std::string_view stage : {std::string_view("Reading"), std::string_view("Writing")}) {
        const std::string prefix = std::string(stage) + " | ";
        if (!line.starts_with(prefix))
            continue;
        // Only the unbroken run of marks at the start counts: ten of them make 20 percent,
        // whatever follows.
        const std::string_view rest = line.substr(prefix.size());
        const auto marks =
            static_cast<int>(std::find_if(rest.begin(), rest.end(), [](char c) { return c != '#'; }) - rest.begin());
        return ToolProgress{std::string(stage), std::min(100, marks * 2)};
    }
    return std::nullopt;
}

} // namespace kestrane
