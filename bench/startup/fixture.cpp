/*
 * Builds the directory tree the start-up benchmark works in: project folders, program directories
 * holding descriptions and a Settings.ini, an empty directory, a project file and a screen
 * description. makeStartupFixture makes the projects first, then fills each program directory with
 * descriptions before writing its settings, because the settings hold the processor's position in
 * the list of descriptions found there. storeWindowSize is a separate, later step that appends to
 * the settings the first one wrote. A failure in either step ends it with an exception.
 */
#include "fixture.h"

#include "micro/processorlist.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <string>

namespace {

// Counts the shipped file itself, so fillDescriptions adds 99 more names for each.
constexpr int CopiesOfEach = 100;
constexpr int CrowdedFileCount = 20000;
const char* const UsualProcessor = "ATtiny85";

// WriteOnly empties an existing file, so making the fixture again under the same root starts the
// settings afresh, without an appended window section. A short write throws just as a failed open
// does.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        throw std::runtime_error("Cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
}

QString makeDirectory(const QString& root, const QString& name)
{
    const QString path = QDir(root).filePath(name);
    // mkpath makes missing parents and also succeeds when the directory is already there, so root
    // may have been used before.
    if (!QDir().mkpath(path))
        throw std::runtime_error("Cannot create directory " + path.toStdString());
    return path;
}

// Hard links cost no space; a copy does where the two directories lie on different file systems.
void linkOrCopy(const std::filesystem::path& from, const std::filesystem::path& to)
{
    // A name left by an earlier run is kept. A linked name shares its data with the shipped file,
    // so writing through it would change that file too.
    if (std::filesystem::exists(to))
        return;
    std::error_code error;
    // With an error_code a failed link does not throw, which leaves room for the copy; copy_file
    // has none and throws if it fails as well.
    std::filesystem::create_hard_link(from, to, error);
    if (error)
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

QString settingsText(const QString& programDir, const QString& projectDir)
{
    // MicroBox is an index into the list for programDir, so it has to be looked up anew for each
    // directory. It stays 0 when the usual processor is not listed.
    int microBox = 0;
    const auto listed = kestrane::listDescriptionFiles((programDir + QDir::separator()).toStdString());
    for (std::size_t i = 0; i < listed.size(); ++i)
        if (listed[i].processor == UsualProcessor)
            microBox = static_cast<int>(i);
    return QStringLiteral("[Settings]\nMicroBox=%1\nFormat=0\nOptimize=0\nCStd=0\nProgrammer=11\n"
                          "Port=4\nTarget=main.c\nTargDir=%2/\nCCode 0=uart\n[Prog]\nProg_Flash=1\n"
                          "[Fuses]\nWrite_Low_Fuses=1\nWrite_High_Fuses=1\n0=223\n1=98\n2=255\n3=255\n"
                          "4=0\n")
        .arg(microBox)
        .arg(projectDir);
}

// The state a user's last session leaves: a processor, a project directory, a few switches.
void writeSettings(const QString& programDir, const QString& projectDir)
{
    writeFile(QDir(programDir).filePath(QStringLiteral("Settings.ini")), settingsText(programDir, projectDir).toUtf8());
}

// With copies at 1 only the shipped names are made; with 100, ATtiny85.Dat is joined by
// ATtiny85_01.Dat to ATtiny85_99.Dat. The result is calculated from the shipped names, not counted
// in dir.
int fillDescriptions(const QString& dir, const QString& shipped, int copies)
{
    const QStringList names = QDir(shipped).entryList({QStringLiteral("*.Dat")}, QDir::Files, QDir::Name);
    if (names.isEmpty())
        throw std::runtime_error("No descriptions in " + shipped.toStdString());
    for (const QString& name : names) {
        const std::filesystem::path from = QDir(shipped).filePath(name).toStdString();
        const QString processor = name.chopped(4);
        linkOrCopy(from, QDir(dir).filePath(name).toStdString());
        for (int copy = 1; copy < copies; ++copy) {
            const QString copyName = QStringLiteral("%1_%2.Dat").arg(processor).arg(copy, 2, 10, QLatin1Char('0'));
            linkOrCopy(from, QDir(dir).filePath(copyName).toStdString());
        }
    }
    return static_cast<int>(names.size()) * copies;
}

// Sources, objects, listings and the odd file without a suffix: names a MIME lookup treats
// differently, as a firmware build leaves them, beside the main C file.
void fillCrowdedDirectory(const QString& dir)
{
    const char* const suffixes[] = {".c", ".h", ".o", ".d", ".lst", ".hex", ".elf", ".map", ""};
    // The nine suffixes take turns: file00000.c, file00001.h and so on to file00008 with none,
    // then file00009.c.
    for (int i = 0; i < CrowdedFileCount; ++i) {
        const QString name =
            QStringLiteral("file%1").arg(i, 5, 10, QLatin1Char('0')) + QLatin1String(suffixes[i % std::size(suffixes)]);
        writeFile(QDir(dir).filePath(name), QByteArrayLiteral("/* generated */\nint value = 42;\n"));
    }
}

} // namespace

StartupFixture makeStartupFixture(const QString& root, const QString& shippedDescriptions)
{
    StartupFixture fixture;
    const QString project = makeDirectory(root, QStringLiteral("project"));
    writeFile(QDir(project).filePath(QStringLiteral("main.c")), QByteArrayLiteral("int main(void) { return 0; }\n"));
    const QString crowdedProject = makeDirectory(root, QStringLiteral("crowdedproject"));
    writeFile(QDir(crowdedProject).filePath(QStringLiteral("main.c")),
              QByteArrayLiteral("int main(void) { return 0; }\n"));
    fillCrowdedDirectory(crowdedProject);
    fixture.fewDescriptions = makeDirectory(root, QStringLiteral("few"));
    fixture.fewCount = fillDescriptions(fixture.fewDescriptions, shippedDescriptions, 1);
    writeSettings(fixture.fewDescriptions, project);
    fixture.manyDescriptions = makeDirectory(root, QStringLiteral("many"));
    fixture.manyCount = fillDescriptions(fixture.manyDescriptions, shippedDescriptions, CopiesOfEach);
    writeSettings(fixture.manyDescriptions, project);
    fixture.crowdedProgram = makeDirectory(root, QStringLiteral("crowded"));
    fillDescriptions(fixture.crowdedProgram, shippedDescriptions, 1);
    writeSettings(fixture.crowdedProgram, crowdedProject);
    // The generated files and main.c, 20,001 in all.
    fixture.crowdedCount = CrowdedFileCount + 1;
    fixture.emptyDirectory = makeDirectory(root, QStringLiteral("empty"));
    // The same project, another processor's fuses: loading it changes what every page shows.
    fixture.projectFile = QDir(project).filePath(QStringLiteral("blink.Prj"));
    writeFile(fixture.projectFile,
              settingsText(fixture.fewDescriptions, project)
                  .replace(QStringLiteral("0=223\n1=98\n"), QStringLiteral("0=217\n1=225\n"))
                  .toUtf8());
    fixture.screenConfig = QDir(root).filePath(QStringLiteral("screen.json"));
    writeFile(fixture.screenConfig,
              QStringLiteral("{\"screens\": [{\"name\": \"Bench\", \"x\": 0, \"y\": 0, \"width\": %1, "
                             "\"height\": %2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n")
                  .arg(BenchScreen.width())
                  .arg(BenchScreen.height())
                  .toUtf8());
    return fixture;
}

void storeWindowSize(const StartupFixture& fixture, QSize size)
{
    for (const QString& dir : {fixture.fewDescriptions, fixture.manyDescriptions, fixture.crowdedProgram}) {
        QFile settings(QDir(dir).filePath(QStringLiteral("Settings.ini")));
        // Centred in whole pixels: a 639x455 window on the 1920x1080 screen gets Left=640 and
        // Top=312.
        const QByteArray section = QStringLiteral("[Window]\nLeft=%1\nTop=%2\nWidth=%3\nHeight=%4\nMaximized=0\n")
                                       .arg((BenchScreen.width() - size.width()) / 2)
                                       .arg((BenchScreen.height() - size.height()) / 2)
                                       .arg(size.width())
                                       .arg(size.height())
                                       .toUtf8();
        // ReadWrite keeps the content and readAll leaves the position at its end, so write
        // appends. The check on the ending fails once a window section is there, so a second call
        // for the same fixture throws instead of adding another.
        if (!settings.open(QIODevice::ReadWrite) || !settings.readAll().endsWith("4=0\n")
            || settings.write(section) != section.size())
            throw std::runtime_error("Cannot add the window's size to " + settings.fileName().toStdString());
    }
}
