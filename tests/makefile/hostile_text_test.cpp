// Project texts that make or the shell would read as code, through makefile creation and then the
// real make: each is refused with a message, or written so that neither runs anything.
#include "makefile/generator.h"
#include "makerun.h"

#include "common/files.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kestrane::MakefileSettings;

// How each text reaches the generator, under the name a refusal gives it.
struct Field {
    const char* name;
    void (*put)(MakefileSettings&, const std::string&);
};

const Field Fields[] = {
    {"Target C file", [](MakefileSettings& s, const std::string& v) { s.target = v; }},
    {"C Files entry",
     [](MakefileSettings& s, const std::string& v) {
         s.cFiles = {"main", v};
     }},
    {"Assembly Files entry", [](MakefileSettings& s, const std::string& v) { s.asmFiles = {v}; }},
    {"Include directory",
     [](MakefileSettings& s, const std::string& v) {
         s.includeDirs = {"include", v};
     }},
    {"The processor name (MCU)", [](MakefileSettings& s, const std::string& v) { s.microName = v; }},
    {"Programmer", [](MakefileSettings& s, const std::string& v) { s.avrdude.programmer = v; }},
    {"Port", [](MakefileSettings& s, const std::string& v) { s.avrdude.port = v; }},
};
constexpr int CFileField = 1;
constexpr int AsmFileField = 2;
constexpr int IncludeDirectoryField = 3;
constexpr int PortField = 6;

// "@" stands for the path of a marker file, which a command run by accident makes.
const char* const HostileValues[] = {
    "main$(shell touch @)",
    "main$$(touch @)",
    "main`touch @`",
    "main;touch @",
    "main && touch @",
    "main|touch @",
    "main>@",
    "inc\" ; touch @ ; \"",
    "inc\\\" ; touch @ ; \\\"",
    "inc\\",
    "main#x",
    "notes draft",
    "ma%in",
    "*",
    "-rf",
    "it's",
    "a=b",
    "usb:1",
    "M\xC3\xBCller",
};

// Files the makefile has no business with; none may go.
const char* const Bystanders[] = {"main.c", "notes", "draft", "keep.hex", "keep.c", "a", "include/board.h"};

bool accepts(int field, const std::string& value)
{
    if (field == IncludeDirectoryField)
        return value.find_first_of("#;:=|%") == std::string::npos;
    return value == "M\xC3\xBCller" || (field == PortField && value == "usb:1");
}

MakefileSettings buildableSettings()
{
    MakefileSettings s;
    s.microName = "atmega328p";
    s.format = "ihex";
    s.target = "main";
    s.cStandard = "gnu99";
    s.optimize = "s";
    s.cFiles = {"main"};
    s.includeDirs = {"include"};
    s.avrdude.programmer = "stk500";
    s.avrdude.port = "com1";
    return s;
}

QSet<QString> filesIn(const QString& directory)
{
    QSet<QString> files;
    QDirIterator it(directory, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.insert(QDir(directory).relativeFilePath(it.next()));
    return files;
}

class HostileText : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("make")).isEmpty())
            GTEST_SKIP() << "make is not installed (scripts/setup.sh installs it)";
        haveCompiler = !QStandardPaths::findExecutable(QStringLiteral("avr-gcc")).isEmpty();
    }

    // A project directory holding a buildable main.c and the bystanders.
    static void fill(const QDir& project)
    {
        project.mkpath(QStringLiteral("include"));
        for (const char* name : Bystanders) {
            QFile file(project.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name;
            file.write(QByteArray(name) == "main.c" ? "int main(void) { return 0; }\n" : "mine\n");
        }
    }

    bool haveCompiler = false;
};

TEST_F(HostileText, IsRefusedOrRunsNothing)
{
    for (int field = 0; field < static_cast<int>(std::size(Fields)); ++field) {
        for (const char* hostile : HostileValues) {
            QTemporaryDir project;
            ASSERT_TRUE(project.isValid());
            const QString marker = project.filePath(QStringLiteral("MARKER"));
            const std::string value = QString::fromUtf8(hostile).replace('@', marker).toStdString();
            SCOPED_TRACE(std::string(Fields[field].name) + ": " + value);

            MakefileSettings settings = buildableSettings();
            Fields[field].put(settings, value);
            std::vector<std::string> makefile;
            try {
                makefile = kestrane::generateMakefile(settings);
            } catch (const std::runtime_error& error) {
                EXPECT_FALSE(accepts(field, value)) << error.what();
                EXPECT_TRUE(std::string(error.what()).starts_with(std::string(Fields[field].name) + " \""))
                    << error.what();
                continue;
            }
            EXPECT_TRUE(accepts(field, value));

            fill(QDir(project.path()));
            // A source the makefile names is there, as it would be in a real project.
            if (field == CFileField || field == AsmFileField) {
                QFile source(project.filePath(QString::fromStdString(value) + (field == CFileField ? ".c" : ".s")));
                ASSERT_TRUE(source.open(QIODevice::WriteOnly));
            }
            kestrane::saveMakefile(project.filePath(QStringLiteral("makefile")).toStdString(), makefile);
            const QSet<QString> before = filesIn(project.path());
            QList<QStringList> runs{{QStringLiteral("-n")}, {QStringLiteral("-n"), QStringLiteral("clean")}};
            // Include directories reach the shell only when something is compiled.
            if (field == IncludeDirectoryField && haveCompiler)
                runs << QStringList{QStringLiteral("all")};
            runs << QStringList{QStringLiteral("clean")};
            for (const QStringList& arguments : runs) {
                const MakeRun run = runMake(project.path(), arguments);
                EXPECT_EQ(run.exitCode, 0) << "make " << arguments.join(' ').toStdString() << "\n"
                                           << run.output.toStdString();
            }
            // "make clean" takes what "make all" made: the directory is as it was, with no marker
            // (a redirection makes "MARKER.hex") and without a loss.
            const QSet<QString> after = filesIn(project.path());
            EXPECT_EQ(after, before) << "new: " << QStringList((after - before).values()).join(", ").toStdString()
                                     << "; gone: " << QStringList((before - after).values()).join(", ").toStdString();
        }
    }
}

// An include directory is taken literally by make and the shell: the compiler finds the header in
// it whatever characters its name holds, blanks included.
TEST_F(HostileText, IncludeDirectoriesReachTheCompilerLiterally)
{
    if (!haveCompiler)
        GTEST_SKIP() << "avr-gcc is not installed (scripts/setup.sh installs the AVR tool chain)";
    for (const char* directory : {"q\"uote",
                                  "d$ollar",
                                  "d$(x)",
                                  "b`tick`",
                                  "back\\slash",
                                  "it's(1)&*<>?[x]",
                                  "p~+,@!^{}",
                                  "M\xC3\xBCller",
                                  "My Projects",
                                  " a \"b\" c"}) {
        SCOPED_TRACE(directory);
        QTemporaryDir project;
        const QDir dir(project.path());
        ASSERT_TRUE(dir.mkpath(QString::fromUtf8(directory)));
        QFile header(dir.filePath(QString::fromUtf8(directory) + QStringLiteral("/probe.h")));
        ASSERT_TRUE(header.open(QIODevice::WriteOnly));
        header.write("#define PROBE 0\n");
        header.close();
        QFile main(dir.filePath(QStringLiteral("main.c")));
        ASSERT_TRUE(main.open(QIODevice::WriteOnly));
        main.write("#include \"probe.h\"\nint main(void) { return PROBE; }\n");
        main.close();

        MakefileSettings settings = buildableSettings();
        settings.includeDirs = {directory};
        kestrane::saveMakefile(dir.filePath(QStringLiteral("makefile")).toStdString(),
                               kestrane::generateMakefile(settings));
        const MakeRun build = runMake(project.path(), {QStringLiteral("all")});
        EXPECT_EQ(build.exitCode, 0) << build.output.toStdString();
        EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("main.hex"))));
    }
}

// An include directory reaches make a second time: the compiler writes the headers it finds there
// into the dependency file, which the next make reads as make text. Each directory is there, with
// the header the main file includes.
TEST_F(HostileText, IncludeDirectoriesRunNothingFromTheDependencyFiles)
{
    if (!haveCompiler)
        GTEST_SKIP() << "avr-gcc is not installed (scripts/setup.sh installs the AVR tool chain)";
    // "@" stands for the marker's path, "$" reaches the shell as a "$" (the compiler doubles it).
    for (const char* hostile :
         {"main.c;touch${IFS}@;a=b", "x!=touch${IFS}@${IFS}y", "CC=touch${IFS}@${IFS}y", "a:b", "a|b", "a%b"}) {
        QTemporaryDir project;
        ASSERT_TRUE(project.isValid());
        const QString marker = project.filePath(QStringLiteral("MARKER"));
        const QString directory = QString::fromUtf8(hostile).replace('@', marker);
        SCOPED_TRACE(directory.toStdString());
        const QDir dir(project.path());
        ASSERT_TRUE(dir.mkpath(directory));
        writeFile(dir.filePath(directory + QStringLiteral("/probe.h")), "#define PROBE 0\n");
        writeFile(dir.filePath(QStringLiteral("main.c")), "#include \"probe.h\"\nint main(void) { return PROBE; }\n");

        MakefileSettings settings = buildableSettings();
        settings.includeDirs = {directory.toStdString()};
        std::vector<std::string> makefile;
        try {
            makefile = kestrane::generateMakefile(settings);
        } catch (const std::runtime_error& error) {
            const std::string message = error.what();
            EXPECT_TRUE(message.starts_with("Include directory \"")) << message;
            EXPECT_NE(message.find("as rule syntax in the dependency files"), std::string::npos) << message;
            continue;
        }
        kestrane::saveMakefile(dir.filePath(QStringLiteral("makefile")).toStdString(), makefile);
        const MakeRun first = runMake(project.path(), {QStringLiteral("all")});
        EXPECT_EQ(first.exitCode, 0) << first.output.toStdString();
        // The source changes; the next make reads the dependency file the first one left.
        QFile source(dir.filePath(QStringLiteral("main.c")));
        ASSERT_TRUE(source.open(QIODevice::ReadWrite));
        ASSERT_TRUE(source.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime));
        source.close();
        const MakeRun second = runMake(project.path(), {QStringLiteral("all")});
        EXPECT_EQ(second.exitCode, 0) << second.output.toStdString();
        EXPECT_FALSE(QFile::exists(marker));
    }
}

// TARGET goes to the linker inside "-Wl,-Map=...": a comma would hand it options of the project's
// choosing, such as a plugin (a shared object beside the sources) that it loads and runs.
TEST_F(HostileText, TargetHandsTheLinkerNoOptions)
{
    if (!haveCompiler)
        GTEST_SKIP() << "avr-gcc is not installed (scripts/setup.sh installs the AVR tool chain)";
    QTemporaryDir project;
    ASSERT_TRUE(project.isValid());
    const QDir dir(project.path());
    ASSERT_TRUE(QFile::copy(QStringLiteral(KESTRANE_LINKER_PLUGIN), dir.filePath(QStringLiteral("p.map"))));
    fill(dir);
    const QString marker = dir.filePath(QStringLiteral("LINKER_PLUGIN_RAN"));
    for (const char* target : {"x,-plugin,./p", "main,--no-such-option"}) {
        SCOPED_TRACE(target);
        MakefileSettings settings = buildableSettings();
        settings.target = target;
        std::vector<std::string> makefile;
        try {
            makefile = kestrane::generateMakefile(settings);
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Target C file \"" + std::string(target)
                          + "\" cannot go into a makefile: the tools it is handed on to (the linker and the "
                            "assembler through the compiler) split lists at \",\".");
            continue;
        }
        kestrane::saveMakefile(dir.filePath(QStringLiteral("makefile")).toStdString(), makefile);
        runMake(project.path(), {QStringLiteral("all")});
        EXPECT_FALSE(QFile::exists(marker));
    }
}

// "make clean" removes what make made in the project folder and nothing else: no file elsewhere
// that TARGET or a source's name would lead it to, no listed source, and no file of the user's
// named as dependency files were before they went to ".dep".
TEST_F(HostileText, CleanRemovesOnlyWhatMakeMadeInTheProjectFolder)
{
    // Paths from a root holding the project folder, a folder beside it and the home directory;
    // "@" in a value stands for the root.
    const struct {
        const char* what;
        void (*change)(MakefileSettings&, const std::string& root);
        std::vector<const char*> bystanders;
    } cases[] = {
        {"TARGET in the home directory",
         [](MakefileSettings& s, const std::string&) { s.target = "~/victim"; },
         {"home/victim.hex", "home/victim.eep", "home/victim.elf", "home/victim.map", "home/victim.lss"}},
        {"TARGET as an absolute path",
         [](MakefileSettings& s, const std::string& root) { s.target = root + "/outside/victim"; },
         {"outside/victim.hex", "outside/victim.cof", "outside/victim.sym"}},
        {"TARGET in the folder beside",
         [](MakefileSettings& s, const std::string&) { s.target = "../outside/victim"; },
         {"outside/victim.hex", "outside/victim.elf"}},
        {"a C source in the folder beside",
         [](MakefileSettings& s, const std::string&) {
             s.cFiles = {"main", "../outside/victim"};
         },
         {"outside/victim.c", "outside/victim.s", "outside/victim.d"}},
        {"an assembler source named by a path to the project folder",
         [](MakefileSettings& s, const std::string&) {
             s.cFiles = {"main", "boot"};
             s.asmFiles = {"./boot"};
         },
         {"project/boot.c", "project/boot.s"}},
        {"a file of the user's named as a C source's old dependency file",
         [](MakefileSettings& s, const std::string&) {
             s.cFiles = {"main", "led"};
         },
         {"project/led.c", "project/led.d", "project/main.d"}},
    };
    // What make leaves in the project folder, which "make clean" does remove.
    const char* const made[] = {"main.hex", "main.elf", "main.s", "obj/main.o", ".dep/main.o.d"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QDir dir(root.path());
        for (const char* folder : {"project/obj", "project/.dep", "outside", "home"})
            ASSERT_TRUE(dir.mkpath(QString::fromLatin1(folder)));
        MakefileSettings settings = buildableSettings();
        c.change(settings, root.path().toStdString());
        std::vector<std::string> makefile;
        try {
            makefile = kestrane::generateMakefile(settings);
        } catch (const std::runtime_error& error) {
            EXPECT_TRUE(std::string(error.what()).starts_with("Target C file \"")) << error.what();
            continue;
        }
        for (const char* file : c.bystanders)
            writeFile(dir.filePath(QString::fromLatin1(file)), "mine\n");
        for (const char* file : made)
            writeFile(dir.filePath(QStringLiteral("project/") + QString::fromLatin1(file)), "");
        kestrane::saveMakefile(dir.filePath(QStringLiteral("project/makefile")).toStdString(), makefile);

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
        const MakeRun clean = runMake(dir.filePath(QStringLiteral("project")), {QStringLiteral("clean")}, environment);
        EXPECT_EQ(clean.exitCode, 0) << clean.output.toStdString();
        for (const char* file : c.bystanders)
            EXPECT_EQ(readFile(dir.filePath(QString::fromLatin1(file))), "mine\n") << file;
        for (const char* file : made)
            EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("project/") + QString::fromLatin1(file)))) << file;
    }
}

// A programmer or processor name holding "/" makes avrdude list what it knows of the name, write
// nothing and report success: "make program" would succeed without programming. Here no
// programmer is plugged in, so a "make program" that ran avrdude to program must fail.
TEST_F(HostileText, ProgramNeverSucceedsWithoutProgramming)
{
    if (QStandardPaths::findExecutable(QStringLiteral("avrdude")).isEmpty())
        GTEST_SKIP() << "avrdude is not installed (scripts/setup.sh installs it)";
    const struct {
        const char* field;
        void (*put)(MakefileSettings&);
    } cases[] = {
        {"Programmer", [](MakefileSettings& s) { s.avrdude.programmer = "usbasp/s"; }},
        {"The processor name (MCU)", [](MakefileSettings& s) { s.microName = "atmega328p/S"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        QTemporaryDir project;
        ASSERT_TRUE(project.isValid());
        MakefileSettings settings = buildableSettings();
        settings.avrdude.programmer = "usbasp";
        settings.avrdude.port = "usb";
        settings.avrdude.writeFlash = true;
        c.put(settings);
        std::vector<std::string> makefile;
        try {
            makefile = kestrane::generateMakefile(settings);
        } catch (const std::runtime_error& error) {
            EXPECT_TRUE(std::string(error.what()).starts_with(std::string(c.field) + " \"")) << error.what();
            EXPECT_NE(std::string(error.what()).find("\"/\""), std::string::npos) << error.what();
            continue;
        }
        const QDir dir(project.path());
        writeFile(dir.filePath(QStringLiteral("main.hex")), ":00000001FF\n");
        writeFile(dir.filePath(QStringLiteral("main.eep")), ":00000001FF\n");
        kestrane::saveMakefile(dir.filePath(QStringLiteral("makefile")).toStdString(), makefile);
        // The firmware files count as made: only avrdude runs.
        const MakeRun program = runMake(project.path(),
                                        {QStringLiteral("-o"),
                                         QStringLiteral("main.hex"),
                                         QStringLiteral("-o"),
                                         QStringLiteral("main.eep"),
                                         QStringLiteral("program")});
        EXPECT_NE(program.exitCode, 0) << program.output.toStdString();
    }
}

} // namespace
