/*
 * Runs the command-line tool with lists of arguments and compares its exit status, standard output
 * and error text with what is expected: status 0 for success, 1 for a command that failed, 2 for
 * wrong usage. A helper calls the tool's entry point inside the test process and catches both
 * streams as strings; the two disk-full tests start the built program instead, because there the
 * real output and exit code count. The small test descriptions, Alpha and beta, serve where a test
 * names no directory of its own, and projects and other inputs are written into temporary
 * directories. Some tests change the environment or make system calls fail for the whole process,
 * so such a change has to end before later code relies on the normal state.
 */
#include "cli/cli.h"
#include "common/fakeavrdude.h"
#include "common/files.h"
#include "common/smallfilesystem.h"
#include "ini/systemcalls.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cerrno>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The slash at the end belongs to the value: the tool's messages give directory and file name
// joined, and the expected texts here are built as Descriptions + "beta.dat".
const std::string Descriptions = std::string(KESTRANE_TEST_DATA) + "/descriptions/";

// What one run leaves behind. The two streams are kept apart so that a test can demand that a
// failure prints nothing on standard output.
struct Result {
    int status;
    std::string out;
    std::string err;
};

// The arguments start at the command, without a program name. Descriptions is the directory used
// when the arguments hold no --dir.
Result cli(std::vector<std::string> args)
{
    std::ostringstream out;
    std::ostringstream err;
    const int status = kestrane::cli::run(args, Descriptions, out, err);
    return {status, out.str(), err.str()};
}

// The newline that ends the last line gives no extra entry: "Alpha\nbeta\n" becomes two lines.
// Empty text gives an empty vector, so a test that indexes the result relies on the command having
// printed something.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

// This order also gives a project's MicroBox its meaning in the tests below: position 0 is Alpha,
// position 1 is beta.
TEST(Cli, ProcessorsInTheWindowsOrder)
{
    const Result result = cli({"processors"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "Alpha\nbeta\n");
}

// Without --factory or given bytes, the four bytes start at 255. Alpha then shows one line, Option
// A, whose clock is 8 MHz.
TEST(Cli, FusesPrintsListThenBytes)
{
    const Result result = cli({"fuses", "Alpha"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(linesOf(result.out),
              (std::vector<std::string>{" Option A",
                                        "high 255 0xFF 11111111",
                                        "low 255 0xFF 11111111",
                                        "ext 255 0xFF 11111111",
                                        "lock 255 0xFF 11111111",
                                        "clock 8000000 Hz"}));
}

TEST(Cli, FusesAppliesBytesThenClicksInOrder)
{
    // Clicking line 0 twice walks the worked example: Option A sets low to 127, then Option B back to 255.
    EXPECT_EQ(linesOf(cli({"fuses", "Alpha", "--click", "0"}).out)[0], " Option B");
    EXPECT_EQ(linesOf(cli({"fuses", "Alpha", "--click", "0"}).out)[2], "low 127 0x7F 01111111");
    EXPECT_EQ(linesOf(cli({"fuses", "Alpha", "--click", "0", "--click", "0"}).out)[2], "low 255 0xFF 11111111");

    // Bytes are taken in decimal and in hexadecimal. 63 is 0x3F, with bits 7 and 6 both clear, and
    // at that value Alpha shows both options at once, where 255 shows Option A and 127 shows
    // Option B.
    const auto both = linesOf(cli({"fuses", "Alpha", "--low", "63", "--high", "0xff"}).out);
    EXPECT_EQ(both[0], " Option A");
    EXPECT_EQ(both[1], " Option B");

    // The click changes the high byte to 15 and leaves the given lock and ext bytes alone. beta
    // tells no frequency here, so the clock line says so in words instead of printing a number.
    const auto lockAndExt = linesOf(cli({"fuses", "beta", "--lock", "0x3C", "--ext", "1", "--click", "0"}).out);
    EXPECT_EQ(lockAndExt,
              (std::vector<std::string>{" Always here",
                                        "high 15 0x0F 00001111",
                                        "low 255 0xFF 11111111",
                                        "ext 1 0x01 00000001",
                                        "lock 60 0x3C 00111100",
                                        "clock unknown (external)"}));
}

// The click takes Alpha to low byte 127, so the list, the bytes and the clock in the output must
// all belong to the state after the click. "processor" is the name in the list, "mcu" the name
// that goes to the compiler.
TEST(Cli, FusesAsJson)
{
    const Result result = cli({"fuses", "Alpha", "--click", "0", "--json"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string& json = result.out;
    for (const char* part : {"\"processor\": \"Alpha\"",
                             "\"mcu\": \"atmega8\"",
                             "\"version\": \"Alpha test description 1\"",
                             "\" Option B\"",
                             "\"low\": 127",
                             "\"high\": 255",
                             "\"ext\": 255",
                             "\"lock\": 255",
                             "\"clock_hz\": 1000000"})
        EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;
    // An unknown clock is null, so that a reader of the JSON cannot take it for a frequency.
    EXPECT_NE(cli({"fuses", "beta", "--json"}).out.find("\"clock_hz\": null"), std::string::npos);
}

// The factory bytes come first, so given bytes and clicks change them.
TEST(Cli, FusesFromTheFactoryBytes)
{
    EXPECT_EQ(linesOf(cli({"fuses", "Alpha", "--factory"}).out),
              (std::vector<std::string>{" Option B",
                                        "high 255 0xFF 11111111",
                                        "low 127 0x7F 01111111",
                                        "ext 255 0xFF 11111111",
                                        "lock 255 0xFF 11111111",
                                        "clock 1000000 Hz"}));
    EXPECT_EQ(linesOf(cli({"fuses", "Alpha", "--factory", "--low", "0xFF"}).out)[2], "low 255 0xFF 11111111");
    EXPECT_EQ(linesOf(cli({"fuses", "Alpha", "--factory", "--click", "0"}).out)[2], "low 255 0xFF 11111111");

    // A description without factory settings fails the command. Falling back to 255 would show
    // bytes that nobody declared to be the factory's, so nothing is printed.
    const Result none = cli({"fuses", "beta", "--factory"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "kestrane-cli: description " + Descriptions + "beta.dat has no factory settings ([Factory])\n");
}

// A processor is found as the list shows it, whatever the letter case of its file's suffix; a
// name the list can't show (a hidden file's) is not found even though its file is there.
TEST(Cli, FusesFindsProcessorsAsTheListShowsThem)
{
    QTemporaryDir dir;
    // The smallest usable description: a name and one option that has a text but no conditions, so
    // its line shows at the starting bytes.
    const QByteArray description = "[Micro]\nName=attiny85\n[FuseCount]\nCount=1\n[Fuse 0]\nS=Here\n";
    for (const char* name : {"Upper.DAT", "Usual.Dat", ".secret.Dat"})
        writeFile(dir.filePath(name), description);
    for (const char* processor : {"Upper", "Usual"}) {
        const Result found = cli({"fuses", processor, "--dir", dir.path().toStdString()});
        EXPECT_EQ(found.status, 0) << processor << ": " << found.err;
        EXPECT_EQ(linesOf(found.out).front(), " Here") << processor;
    }
    // In another letter case too, as the window takes a project's processor name.
    for (const char* processor : {"upper", "USUAL"}) {
        // JSON is asked for because it repeats the processor's name. Both listed names begin with
        // a capital U, so one search text fits both, and it would not match the small letters
        // typed for "upper".
        const Result found = cli({"fuses", processor, "--dir", dir.path().toStdString(), "--json"});
        EXPECT_EQ(found.status, 0) << processor << ": " << found.err;
        EXPECT_NE(found.out.find("\"processor\": \"U"), std::string::npos) << found.out; // as the list spells it
    }
    const Result hidden = cli({"fuses", ".secret", "--dir", dir.path().toStdString()});
    EXPECT_EQ(hidden.status, 1);
    EXPECT_NE(hidden.err.find("does not exist"), std::string::npos) << hidden.err;
}

// A failure leaves standard output empty, so a script that reads it never gets half a result.
// Among the cases, 300 and -1 lie outside a byte's 0 to 255, and click 1 lies past the end because
// Alpha shows a single line, number 0.
TEST(Cli, FailuresAreOneLineWithStatusOne)
{
    const std::vector<std::vector<std::string>> cases = {
        {"fuses", "Gamma"},
        {"fuses", "../descriptions/Alpha"}, // a name, not a path
        {"fuses", "Alpha", "--low", "300"},
        {"fuses", "Alpha", "--low", "-1"},
        {"fuses", "Alpha", "--high", "twelve"},
        {"fuses", "Alpha", "--click", "1"},
        {"fuses", "Alpha", "--click", "-1"},
        {"processors", "--dir", "/nonexistent/kestrane"},
        {"makefile", "/nonexistent/project.Prj"},
    };
    for (const auto& args : cases) {
        const Result result = cli(args);
        EXPECT_EQ(result.status, 1) << args[1];
        EXPECT_TRUE(result.out.empty());
        ASSERT_FALSE(result.err.empty());
        // The first newline must be the last character, which checks two things at once: the
        // message ends its line, and it has no second one.
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    }
    // The message has to repeat the input it refuses, here the name and further down the value
    // 300, so that the user sees which argument was meant.
    EXPECT_NE(cli({"fuses", "Gamma"}).err.find("Gamma"), std::string::npos);

    // A text that would split a makefile line is refused in one line too.
    QTemporaryDir dir;
    const QString project = dir.filePath("p.Prj");
    writeFile(project, "[Settings]\nTarget=main\n");
    // The include directory holds a real newline. Written into EXTRAINCDIRS it would end that line
    // early and leave "b" as a line of its own.
    const Result refused = cli({"makefile", project.toStdString(), "-I", "a\nb"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err.find('\n'), refused.err.size() - 1) << refused.err;
    EXPECT_NE(cli({"fuses", "Alpha", "--low", "300"}).err.find("300"), std::string::npos);
}

// The expected text is joined by the compiler from neighbouring string literals, so
// KESTRANE_VERSION has to be defined as a quoted string.
TEST(Cli, VersionIsTheRelease)
{
    const Result result = cli({"--version"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "kestrane-cli " KESTRANE_VERSION "\n");
}

// Status 2 keeps a wrongly typed command apart from a correct one that failed, which gives 1. The
// cases cover no command, an unknown one, an argument too few or too many, and an unknown option.
TEST(Cli, UsageErrorsExitTwoWithUsage)
{
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"fuses"},
        {"fuses", "Alpha", "beta"},
        {"fuses", "Alpha", "--bogus"},
        {"makefile"},
        {"processors", "extra"},
        {"programmers", "extra"},
    };
    for (const auto& args : cases) {
        const Result result = cli(args);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find("Usage"), std::string::npos) << result.err;
    }
    for (const char* command : {"processors", "fuses", "makefile", "programmers"}) {
        const Result help = cli({command, "--help"});
        EXPECT_EQ(help.status, 0);
        // rfind with start position 0 can match at the beginning only, so this asks whether the
        // output starts with the usage line. Help that was asked for goes to standard output with
        // status 0; usage after a mistake goes to the error stream.
        EXPECT_EQ(help.out.rfind(std::string("Usage: kestrane-cli ") + command + " [options]", 0), 0) << help.out;
    }
    EXPECT_NE(cli({"fuses"}).err.find("Usage: kestrane-cli fuses [options] PROCESSOR"), std::string::npos);
}

// The window's list in its order, each entry marked that the installed avrdude lacks.
TEST(Cli, ProgrammersMarkedByTheInstalledAvrdude)
{
    std::vector<std::string> unmarked;
    {
        // The block ends this object's life before the next run. Without an avrdude to ask, the
        // command still succeeds and lists the programmers unmarked, with a notice on the error
        // stream, and that list is the reference for the rest of the test.
        const AvrdudeOnPath noAvrdude;
        const Result unchecked = cli({"programmers"});
        EXPECT_EQ(unchecked.status, 0);
        EXPECT_EQ(unchecked.err, "kestrane-cli: avrdude is not on the PATH, so no programmer is checked against it\n");
        unmarked = linesOf(unchecked.out);
    }
    ASSERT_EQ(unmarked.size(), 33u);
    EXPECT_EQ(unmarked[0], "alf \u2014 Nightshade ALF-PgmAVR, parallel port");
    EXPECT_EQ(unmarked[12], "usbasp \u2014 USBasp, USB");
    {
        const AvrdudeOnPath avrdude(QStringList{"stk500", "usbasp"});
        const Result marked = cli({"programmers"});
        EXPECT_EQ(marked.err, "");
        const auto lines = linesOf(marked.out);
        ASSERT_EQ(lines.size(), unmarked.size());
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i], i == 11 || i == 12 ? unmarked[i] : unmarked[i] + " (unknown to avrdude)");
    }

    // The real one knows every programmer added since the first releases.
    const Result real = cli({"programmers"});
    // From here on a real avrdude must be on the PATH. Without one the notice from the first run
    // would be in err, and the test stops here with a failure rather than skipping.
    ASSERT_EQ(real.err, "");
    const auto lines = linesOf(real.out);
    ASSERT_EQ(lines.size(), unmarked.size());
    // The loop starts at 12, usbasp. The entries before it are not compared, so an installed
    // avrdude that lacks one of them does not fail the test.
    for (std::size_t i = 12; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], unmarked[i]);
}

// Follows each stored setting to its makefile line. MicroBox 1 is beta, whose chip name is
// attiny13; Programmer 11 is stk500 and Port 4 is com1, so these numbers are positions that depend
// on the order of the lists.
TEST(Cli, MakefileFromAProject)
{
    QTemporaryDir dir;
    const QString project = dir.filePath("blink.Prj");
    // In [Fuses], key 0 is the high byte and key 1 the low byte. Here the high byte is 15 with its
    // write flag set, while the low byte has neither a value nor a flag.
    writeFile(project,
              "[Settings]\nMicroBox=1\nProgrammer=11\nPort=4\nTarget=blink\nCCode 0=blink\nCCode 1=util\n"
              "ACode 0=vectors.S\n[Prog]\nProg_Flash=1\n[Fuses]\nWrite_High_Fuses=1\n0=15\n");
    const Result result = cli({"makefile", project.toStdString(), "-I", "inc", "-I", "../lib"});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto lines = linesOf(result.out);
    const auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has("MCU = attiny13"));
    EXPECT_TRUE(has("TARGET = blink"));
    // C files are stored without their suffix, which the makefile adds; the assembler file is
    // stored with its own. The first C file opens SRC and the later ones are appended.
    EXPECT_TRUE(has("SRC = blink.c"));
    EXPECT_TRUE(has("SRC += util.c"));
    EXPECT_TRUE(has("ASRC = vectors.S"));
    EXPECT_TRUE(has("EXTRAINCDIRS =  \"inc\" \"../lib\""));
    EXPECT_TRUE(has("AVRDUDE_PROGRAMMER = stk500"));
    EXPECT_TRUE(has("AVRDUDE_PORT = com1"));
    EXPECT_TRUE(has("AVRDUDE_FLAGS += -U flash:w:$(TARGET).hex"));
    EXPECT_TRUE(has("AVRDUDE_FLAGS += -U hfuse:w:15:m"));
    // A byte whose write flag is not set still gets its line, but as a comment, with the starting
    // value 255.
    EXPECT_TRUE(has("#AVRDUDE_FLAGS += -U lfuse:w:255:m"));

    const QString output = dir.filePath("makefile");
    ASSERT_EQ(cli({"makefile", project.toStdString(), "-I", "inc", "-I", "../lib", "-o", output.toStdString()}).status,
              0);
    QFile saved(output);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // With -o the file must hold byte for byte what the same command prints without it.
    EXPECT_EQ(saved.readAll().toStdString(), result.out);
}

// Project text that make or the shell would run is refused as the window refuses it, and the
// makefile named by -o stays as it was.
TEST(Cli, MakefileRefusesProjectTextThatWouldRun)
{
    QTemporaryDir dir;
    const QString project = dir.filePath("evil.Prj");
    // Make would run the $(shell ...) call as soon as it read the line, so the text is refused
    // while the makefile is being made, before the output file is touched.
    writeFile(project, "[Settings]\nTarget=main\nCCode 0=main$(shell touch X)\n");
    const QString output = dir.filePath("makefile");
    writeFile(output, "mine\n");
    const Result result = cli({"makefile", project.toStdString(), "-o", output.toStdString()});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "kestrane-cli: C Files entry \"main$(shell touch X)\" cannot go into a makefile: make or the "
              "shell would not take \"$\" as part of a name.\n");
    EXPECT_EQ(readFile(output), "mine\n");
}

// A description that is no usable one is a failure of every command that loads it, naming the
// file and what is wrong; no makefile is written from it.
TEST(Cli, BrokenDescriptionsAreFailuresNamingTheFile)
{
    QTemporaryDir dir;
    // Count promises two options, but [Fuse 1] is absent, as in a file whose end was lost. The
    // second description is complete for its count of 0 and fails for another reason: it has no
    // [Micro] Name.
    writeFile(dir.filePath("cut.Dat"), "[Micro]\nName=attiny85\n[FuseCount]\nCount=2\n[Fuse 0]\nS=first\n");
    writeFile(dir.filePath("nameless.Dat"), "[FuseCount]\nCount=0\n");
    const std::string descriptions = dir.path().toStdString() + "/";
    const Result cut = cli({"fuses", "cut", "--dir", dir.path().toStdString()});
    EXPECT_EQ(cut.status, 1);
    EXPECT_EQ(cut.err,
              "kestrane-cli: Processor description " + descriptions
                  + "cut.Dat cannot be used: it names 2 options but has no section [Fuse 1]; the file may "
                    "have been cut short.\n");

    const QString project = dir.filePath("p.Prj");
    // The project chooses the description by its file name, which the list does show. The lookup
    // therefore succeeds, and the failure comes from loading the file.
    writeFile(project, "[Settings]\nMicroName=nameless\nTarget=main\n");
    const QString output = dir.filePath("makefile");
    const Result nameless =
        cli({"makefile", project.toStdString(), "--dir", dir.path().toStdString(), "-o", output.toStdString()});
    EXPECT_EQ(nameless.status, 1);
    EXPECT_EQ(nameless.err,
              "kestrane-cli: Processor description " + descriptions
                  + "nameless.Dat cannot be used: it names no processor ([Micro] Name).\n");
    EXPECT_FALSE(QFile::exists(output));
}

// A position past the end falls back to the first entry: with two processors, 7 gives Alpha's
// atmega8, and Format 9 gives ihex. Position -1 means that nothing is chosen, and that is a
// failure.
TEST(Cli, MakefileAppliesStoredPositionsAsTheWindowDoes)
{
    QTemporaryDir dir;
    const QString pastTheEnd = dir.filePath("far.Prj");
    writeFile(pastTheEnd, "[Settings]\nMicroBox=7\nFormat=9\n");
    const auto lines = linesOf(cli({"makefile", pastTheEnd.toStdString()}).out);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "MCU = atmega8"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "FORMAT = ihex"), lines.end());

    const QString none = dir.filePath("none.Prj");
    writeFile(none, "[Settings]\nMicroBox=-1\n");
    const Result result = cli({"makefile", none.toStdString()});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("no processor"), std::string::npos);
}

// The stored name chooses the processor wherever the list puts it; a name the list lacks fails.
TEST(Cli, MakefileChoosesTheProcessorByItsStoredName)
{
    QTemporaryDir dir;
    const QString descriptions = dir.filePath("descriptions");
    // The descriptions are copied because the test adds one to the directory later, which would
    // change the list for the other tests if it were done in the shared test data.
    QDir().mkpath(descriptions);
    for (const char* name : {"Alpha.Dat", "beta.dat"})
        QFile::copy(QString::fromStdString(Descriptions) + name, descriptions + "/" + name);
    const QString project = dir.filePath("p.Prj");
    // Rewrites the project with the given settings and returns the MCU line. When the command
    // fails there is no such line and the error text is returned, so that one comparison serves
    // for both outcomes.
    const auto mcu = [&](const QByteArray& settings) {
        writeFile(project, "[Settings]\n" + settings);
        const Result result = cli({"makefile", project.toStdString(), "--dir", descriptions.toStdString()});
        for (const std::string& line : linesOf(result.out))
            if (line.starts_with("MCU = "))
                return line;
        return result.err;
    };
    EXPECT_EQ(mcu("MicroBox=1\nMicroName=beta\n"), "MCU = attiny13");
    // MicroBox and the name disagree here: position 1 is beta, the name is Alpha's in other letter
    // case. The name wins.
    EXPECT_EQ(mcu("MicroBox=1\nMicroName=ALPHA\n"), "MCU = atmega8");
    EXPECT_EQ(mcu("MicroBox=1\n"), "MCU = attiny13");

    // A description that sorts earlier moves beta to position 2: the name still finds it.
    writeFile(descriptions + "/Aardvark.dat", "[Micro]\nName=aardvark\n");
    // The order is now Aardvark 0, Alpha 1, beta 2. The name still leads to beta, while the bare
    // position 1 in the next check has moved from beta to Alpha.
    EXPECT_EQ(mcu("MicroBox=1\nMicroName=beta\n"), "MCU = attiny13");
    EXPECT_EQ(mcu("MicroBox=1\n"), "MCU = atmega8"); // without a name the position, as before

    // A name that is not found is not replaced by the processor at MicroBox 1. That would build
    // for another chip than the project names.
    EXPECT_EQ(mcu("MicroBox=1\nMicroName=Gamma\n"),
              "kestrane-cli: project " + project.toStdString()
                  + " names processor \"Gamma\", which has no description in " + descriptions.toStdString() + "/\n");
}

TEST(Cli, MakefileFCpuAndIncludeDirectoriesFromTheProject)
{
    QTemporaryDir dir;
    const QString project = dir.filePath("p.Prj");
    // Returns the first output line that starts with the key, or the error text if there is none,
    // which is how the refused F_CPU below is compared.
    const auto lineOf = [&](const QByteArray& text, const std::string& key, std::vector<std::string> extra = {}) {
        writeFile(project, text);
        std::vector<std::string> args{"makefile", project.toStdString()};
        args.insert(args.end(), extra.begin(), extra.end());
        const Result result = cli(args);
        for (const std::string& line : linesOf(result.out))
            if (line.starts_with(key))
                return line;
        return result.err;
    };
    // Alpha's factory low byte 127 selects Option B, which runs at 1 MHz; 255 selects Option A at 8 MHz.
    EXPECT_EQ(lineOf("[Settings]\nMicroName=Alpha\n[Fuses]\n1=127\n", "F_CPU ="), "F_CPU = 1000000");
    // An empty F_CPU counts as none, so the frequency comes from the fuse bytes. None are stored,
    // so the low byte is 255 and Alpha runs at 8 MHz.
    EXPECT_EQ(lineOf("[Settings]\nMicroName=Alpha\nF_CPU=\n", "F_CPU ="), "F_CPU = 8000000");
    // A stated frequency goes before the one the fuses give, which would be 1000000 at low byte
    // 127.
    EXPECT_EQ(lineOf("[Settings]\nMicroName=Alpha\nF_CPU=16000000\n[Fuses]\n1=127\n", "F_CPU ="), "F_CPU = 16000000");
    // beta's clock is external and so unknown from the fuses; the makefile then gets the default
    // of 8000000.
    EXPECT_EQ(lineOf("[Settings]\nMicroName=beta\n", "F_CPU ="), "F_CPU = 8000000");
    EXPECT_EQ(lineOf("[Settings]\nF_CPU=16 MHz\n", "F_CPU ="),
              "kestrane-cli: F_CPU \"16 MHz\" is not a frequency in Hz: digits only\n");

    const QByteArray withDirs = "[Settings]\nIncDir 0=include\nIncDir 1=/opt/avr lib\n";
    // The quotes keep a directory with a blank in its name together as one entry. Directories from
    // -I come after the project's own.
    EXPECT_EQ(lineOf(withDirs, "EXTRAINCDIRS"), R"(EXTRAINCDIRS =  "include" "/opt/avr lib")");
    EXPECT_EQ(lineOf(withDirs, "EXTRAINCDIRS", {"-I", "../lib"}),
              R"(EXTRAINCDIRS =  "include" "/opt/avr lib" "../lib")");
}

// Output that cannot be written (a full disk) is a failure, not a short success.
TEST(Cli, FailedWriteToStandardOutputIsAFailure)
{
    if (!QFile::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    QProcess process;
    // Writes to /dev/full fail as on a full disk. The built program is started because its real
    // standard output is what has to fail, and the redirection must be set before the start.
    process.setStandardOutputFile("/dev/full");
    process.start(KESTRANE_BINARY_DIR "/kestrane-cli", {"processors", "--dir", QString::fromStdString(Descriptions)});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_EQ(process.readAllStandardError().trimmed(), "kestrane-cli: cannot write to standard output");
}

// A makefile that does not fit on the disk is a failure naming the file and the reason, and the
// makefile that was there stays as it was.
TEST(Cli, MakefileOnAFullDiskFailsAndKeepsTheOldOne)
{
    testsupport::SmallFileSystem disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    QTemporaryDir dir;
    const QString project = dir.filePath("big.Prj");
    std::string text = "[Settings]\nTarget=main\n";
    // The 300 SRC lines alone come to about 5,590 bytes, more than the 4096 passed to fill below.
    // A small makefile might still fit, and then nothing would be tested.
    for (int i = 0; i < 300; ++i)
        text += "CCode " + std::to_string(i) + "=module" + std::to_string(i) + "\n";
    writeFile(project, QByteArray::fromStdString(text));
    const QString output = disk.path("makefile");
    // The old makefile has to be written before the disk is filled. The project lies in an
    // ordinary temporary directory, so it can be read and the failure comes from the output.
    writeFile(output, "old makefile\n");
    ASSERT_TRUE(disk.fill(4096));

    QProcess tool;
    tool.start(KESTRANE_BINARY_DIR "/kestrane-cli",
               {"makefile", project, "--dir", QString::fromStdString(Descriptions), "-o", output});
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 1);
    EXPECT_EQ(tool.readAllStandardError().toStdString(),
              "kestrane-cli: Cannot create file " + output.toStdString() + ": No space left on device\n");
    QFile old(output);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old makefile\n");
}

// A project that is there but cannot be read fails with the reason; it is never read as defaults
// (and a pipe in its place is not opened, so nothing waits for a writer).
TEST(Cli, MakefileOfAProjectThatCannotBeRead)
{
    QTemporaryDir dir;
    const std::string pipe = dir.filePath("pipe.Prj").toStdString();
    // Opening a named pipe for reading normally waits until something opens it for writing. As the
    // tool runs inside this process, such a wait would hang the whole test program.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const Result fromPipe = cli({"makefile", pipe});
    EXPECT_EQ(fromPipe.status, 1);
    EXPECT_EQ(fromPipe.err, "kestrane-cli: Cannot read " + pipe + ": it is a named pipe, not a regular file\n");

    const QString project = dir.filePath("ok.Prj");
    writeFile(project, "[Settings]\nTarget=main\n");
    // Set up after the project has been written, and in force until the test ends. The system's
    // text for EIO is the reason expected in the message.
    kestrane::FailingSystemCalls failing(kestrane::SystemCall::Read, 1, EIO);
    const kestrane::ScopedSystemCalls scope(failing);
    const Result unreadable = cli({"makefile", project.toStdString()});
    EXPECT_EQ(unreadable.status, 1);
    EXPECT_EQ(unreadable.out, "");
    EXPECT_EQ(unreadable.err, "kestrane-cli: Cannot read " + project.toStdString() + ": Input/output error\n");
}

// The shipped presets, one a line, then the user's own; a mistake in the user's file is reported
// with its line and fails the command, but every good board is still listed.
TEST(Cli, BoardsShippedAndTheUsers)
{
    QTemporaryDir config;
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    // Points the tool to an empty configuration directory, so that the boards of whoever runs the
    // tests do not appear in the list.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    const std::string shippedDir = std::string(KESTRANE_SOURCE_DIR) + "/boards";
    const Result shipped = cli({"boards", "--dir", shippedDir});

    ASSERT_TRUE(QDir(config.path()).mkpath("kestrane"));
    const QString userFile = config.filePath("kestrane/Boards.ini");
    writeFile(userFile,
              "[My ATmega8]\nProcessor=ATmega8\nF_CPU=7372800\nProgrammer=usbtiny\n"
              "[Broken]\nProgrammer=usbasp\nBaud=fast\n");
    const Result withUser = cli({"boards", "--dir", shippedDir});
    // The variable is put back before the first ASSERT, since a failing ASSERT leaves the function
    // at once and would skip this. A null value means that the variable was not set, so it is
    // removed instead of being set to an empty text.
    if (saved.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved);

    ASSERT_EQ(shipped.status, 0) << shipped.err;
    EXPECT_EQ(shipped.err, "");
    // A value that a board does not state is shown as "-". The longest names have 29 characters,
    // and two blanks after them set where the next column starts.
    const std::vector<std::string> expected{
        "Arduino Uno                    ATmega328P  16000000  arduino   115200",
        "Arduino Nano                   ATmega328P  16000000  arduino   115200",
        "Arduino Nano (old bootloader)  ATmega328P  16000000  arduino   57600",
        "Arduino Pro Mini 5 V, 16 MHz   ATmega328P  16000000  arduino   57600",
        "Arduino Pro Mini 3.3 V, 8 MHz  ATmega328P  8000000   arduino   57600",
        "Arduino Mega 2560              ATmega2560  16000000  wiring    115200",
        "ATtiny85 on a USBasp           ATtiny85    1000000   usbasp    -",
        "ATtiny13A on a USBasp          ATtiny13A   1200000   usbasp    -",
        "Arduino as ISP                 -           -         stk500v1  19200",
    };
    EXPECT_EQ(linesOf(shipped.out), expected);

    EXPECT_EQ(withUser.status, 1);
    const std::vector<std::string> listed = linesOf(withUser.out);
    // One line more than the shipped boards: the board with the mistake is left out and the good
    // one from the same file stays, with the file it came from at its end.
    ASSERT_EQ(listed.size(), expected.size() + 1);
    EXPECT_EQ(listed.back(),
              "My ATmega8                     ATmega8     7372800   usbtiny   -       user: " + userFile.toStdString());
    EXPECT_EQ(withUser.err,
              "kestrane-cli: " + userFile.toStdString()
                  + " line 7: Baud \"fast\" is not a baud rate (digits, such as 115200)\n");
}

// The window's filter on the command line, over a shipped description: CKSEL keeps the clock
// divider as well as the clock source, and nothing of the brown-out or the lock bits.
TEST(Cli, FusesFilteredAsTheWindowFilters)
{
    const std::string shipped = std::string(KESTRANE_SOURCE_DIR) + "/descriptions";
    const Result all = cli({"fuses", "attiny85", "--dir", shipped, "--factory"});
    const Result clock = cli({"fuses", "attiny85", "--dir", shipped, "--factory", "--filter", "CKSEL"});
    ASSERT_EQ(clock.status, 0) << clock.err;
    const std::vector<std::string> lines = linesOf(clock.out);
    EXPECT_LT(lines.size(), linesOf(all.out).size());
    // The factory setting has the divider on, so the last line gives 1000000 Hz: the 8 MHz
    // oscillator divided by 8.
    EXPECT_EQ(lines.front(), " [on]  CKDIV8: Divide clock by 8 internally");
    std::size_t options = 0;
    for (const std::string& line : lines) {
        if (!line.starts_with(" [") && !line.starts_with(" (")) // a byte, the clock, or a text's second line
            continue;
        ++options;
        EXPECT_TRUE(line.find("CKDIV8") != std::string::npos || line.find("SUT_CKSEL") != std::string::npos) << line;
    }
    // Guards the loop above, which would pass without checking anything if the filter left no
    // option lines.
    EXPECT_GT(options, 1u);
    // The filter narrows the options; the clock line still follows them.
    EXPECT_EQ(lines.back(), "clock 1000000 Hz");
}

// A makefile whose "program" goal writes a setting that can cut the user off from the chip is
// refused, naming it and what is lost, unless --yes-lockout says the user knows; nothing is written.
TEST(Cli, LockoutBytesAreRefusedUnlessConfirmed)
{
    QTemporaryDir dir;
    const QString descriptions = dir.filePath("descriptions");
    QDir().mkpath(descriptions);
    ASSERT_TRUE(QFile::copy(KESTRANE_SOURCE_DIR "/descriptions/ATtiny85.Dat", descriptions + "/ATtiny85.Dat"));
    const QString project = dir.filePath("reset.Prj");
    const auto writeProject = [&](const QByteArray& writeHigh) {
        // 95 is 0x5F, with bit 7 clear, and on the ATtiny85 a clear bit 7 of the high byte
        // disables the reset pin. The low byte, 98, has no write flag. The single description
        // copied above makes MicroBox 0 the ATtiny85.
        writeFile(project,
                  "[Settings]\nMicroBox=0\nTarget=main\nTargDir=" + dir.path().toUtf8()
                      + "\n[Fuses]\nWrite_High_Fuses=" + writeHigh + "\n0=95\n1=98\n");
    };
    const std::string output = dir.filePath("makefile").toStdString();
    // The order of these arguments matters: the loop below cuts the list to its first four entries
    // to drop -o and its file for the commands other than makefile.
    const std::vector<std::string> makefile = {
        "makefile", project.toStdString(), "--dir", descriptions.toStdString(), "-o", output};
    writeProject("1");
    for (const char* command : {"makefile", "build", "program", "clean"}) {
        std::vector<std::string> args = makefile;
        args[0] = command;
        if (args[0] != "makefile")
            args.resize(4);
        // Even "build" and "clean", which do not program the chip themselves, are refused for this
        // project, and the check after the message makes sure that no makefile is left behind.
        const Result refused = cli(args);
        EXPECT_EQ(refused.status, 1) << command;
        EXPECT_EQ(refused.err,
                  "kestrane-cli: project " + project.toStdString()
                      + " writes settings that can cut you off from the chip when its makefile "
                        "programs it:\nHigh Fuses: [on] RSTDISBL: Reset Disabled (Enable PB5 as i/o "
                        "pin) - disables ISP: only high-voltage programming can undo it\nGive "
                        "--yes-lockout to write them all the same.\n")
            << command;
        EXPECT_FALSE(QFile::exists(QString::fromStdString(output))) << command;
    }

    std::vector<std::string> confirmed = makefile;
    confirmed.push_back("--yes-lockout");
    ASSERT_EQ(cli(confirmed).status, 0);
    // Once confirmed, the byte goes into the makefile as an active line, unchanged.
    EXPECT_NE(readFile(QString::fromStdString(output)).indexOf("AVRDUDE_FLAGS += -U hfuse:w:95:m"), -1);

    writeProject("0"); // not written to the chip: nothing to refuse
    EXPECT_EQ(cli(makefile).status, 0);
}
