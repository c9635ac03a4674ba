#pragma once

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// GNU make run in a directory, its output and errors together.
struct MakeRun {
    int exitCode = -1;
    QString output;
};

inline MakeRun runMake(const QString& directory, const QStringList& arguments,
                       const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess make;
    make.setProcessEnvironment(environment);
    make.setWorkingDirectory(directory);
    make.setProcessChannelMode(QProcess::MergedChannels);
    make.start(QStringLiteral("make"), arguments);
    if (!make.waitForFinished(300000)) {
        make.kill();
        make.waitForFinished();
        return {-1, QStringLiteral("make did not finish")};
    }
    return {make.exitStatus() == QProcess::NormalExit ? make.exitCode() : -1, QString::fromLocal8Bit(make.readAll())};
}

// The same in a directory named by its bytes, as a project from Windows may name one in its code
// page: QProcess takes paths as text and could not name it.
inline MakeRun runMakeIn(const std::string& directory, const std::vector<std::string>& arguments)
{
    QTemporaryFile output;
    if (!output.open())
        return {-1, QStringLiteral("no file for make's output")};
    // Everything the child needs is made before the fork: after it only system calls run.
    const std::string outputPath = QFile::encodeName(output.fileName()).toStdString();
    std::vector<std::string> words{"make"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(outputPath.c_str(), O_WRONLY | O_TRUNC);
        if (fd < 0 || ::dup2(fd, 1) < 0 || ::dup2(fd, 2) < 0 || ::chdir(directory.c_str()) != 0)
            ::_exit(127);
        ::execvp("make", argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return {-1, QStringLiteral("make did not run")};
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, QString::fromLocal8Bit(output.readAll())};
}
