#include "actions/toolprocess.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <utility>

#ifndef _WIN32
#include <csignal>
#include <unistd.h>
#endif

namespace kestrane {

namespace {

// A line no longer than this is passed on whole; a longer one (a tool gone wrong) in pieces, so
// that memory stays bounded whatever a tool writes.
constexpr qsizetype LongestLine = qsizetype{64} * 1024;
constexpr int KillAfterMs = 500;
constexpr qint64 ReadSlice = qint64{128} * 1024;

QString quotedForShell(const std::string& word)
{
    QString text = QString::fromStdString(word);
    static const QRegularExpression special(QStringLiteral("[^A-Za-z0-9_@%+=:,./-]"));
    if (!text.isEmpty() && !text.contains(special))
        return text;
    QString quoted = std::move(text);
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// English messages, whatever the user's language: the tools' messages are read for what went wrong.
QProcessEnvironment englishMessages()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (environment.contains(QStringLiteral("LC_ALL"))) {
        environment.insert(QStringLiteral("LC_CTYPE"), environment.value(QStringLiteral("LC_ALL")));
        environment.remove(QStringLiteral("LC_ALL"));
    }
    environment.insert(QStringLiteral("LC_MESSAGES"), QStringLiteral("C"));
    environment.remove(QStringLiteral("LANGUAGE"));
    return environment;
}

} // namespace

std::string commandLineText(const ToolCommand& command)
{
    QString line = quotedForShell(command.program);
    for (const std::string& argument : command.arguments)
        line += QLatin1Char(' ') + quotedForShell(argument);
    return line.toStdString();
}

class ToolProcess::Impl {
public:
    explicit Impl(Callbacks callbacks)
        : callbacks_(std::move(callbacks))
    {
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.setStandardInputFile(QProcess::nullDevice());
        process_.setProcessEnvironment(englishMessages());
#ifndef _WIN32
        // A group of its own: cancel() reaches every process make starts, and nothing else.
        process_.setChildProcessModifier([] { ::setpgid(0, 0); });
#endif
        QObject::connect(&process_, &QProcess::started, &process_, [this] { group_ = process_.processId(); });
        QObject::connect(&process_, &QProcess::readyReadStandardOutput, &process_, [this] { readOutput(); });
        QObject::connect(&process_, &QProcess::finished, &process_, [this](int status, QProcess::ExitStatus how) {
            ended(status, how == QProcess::CrashExit);
        });
        QObject::connect(&process_, &QProcess::errorOccurred, &process_, [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                failedToStart();
        });
        killTimer_.setSingleShot(true);
        QObject::connect(&killTimer_, &QTimer::timeout, &process_, [this] { signalGroup(true); });
    }

    ~Impl()
    {
        if (process_.state() != QProcess::NotRunning) {
            QObject::disconnect(&process_, nullptr, nullptr, nullptr);
            signalGroup(true);
            process_.waitForFinished(2000);
        }
    }

    void start(const ToolCommand& command)
    {
        pending_.clear();
        group_ = 0;
        cancelled_ = false;
        clock_.start();
        process_.setWorkingDirectory(QString::fromStdString(command.directory));
        QStringList arguments;
        for (const std::string& argument : command.arguments)
            arguments << QString::fromStdString(argument);
        process_.start(QString::fromStdString(command.program), arguments, QIODevice::ReadOnly);
    }

    void cancel()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        cancelled_ = true;
        signalGroup(false);
        killTimer_.start(KillAfterMs);
    }

    bool running() const
    {
        return process_.state() != QProcess::NotRunning;
    }

private:
    void signalGroup(bool kill)
    {
        if (group_ <= 0)
            return;
#ifndef _WIN32
        ::kill(-static_cast<pid_t>(group_), kill ? SIGKILL : SIGTERM);
#else
        if (kill)
            process_.kill();
        else
            process_.terminate();
#endif
    }

    // A tool that writes faster than the window shows is read in slices, each followed by a turn
    // of the event loop, so that the window never waits for a flood to be split up.
    void readOutput(bool whole = false)
    {
        pending_ += whole ? process_.readAllStandardOutput() : process_.read(ReadSlice);
        if (!whole && process_.bytesAvailable() > 0 && !readAgain_) {
            readAgain_ = true;
            QTimer::singleShot(0, &process_, [this] {
                readAgain_ = false;
                readOutput();
            });
        }
        std::vector<std::string> lines;
        qsizetype from = 0;
        for (;;) {
            const qsizetype end = pending_.indexOf('\n', from);
            if (end < 0)
                break;
            qsizetype length = end - from;
            if (length > 0 && pending_.at(end - 1) == '\r')
                --length;
            lines.emplace_back(pending_.constData() + from, static_cast<std::size_t>(length));
            from = end + 1;
        }
        pending_.remove(0, from);
        while (pending_.size() > LongestLine) {
            lines.emplace_back(pending_.constData(), static_cast<std::size_t>(LongestLine));
            pending_.remove(0, LongestLine);
        }
        if (!lines.empty() && callbacks_.lines)
            callbacks_.lines(lines);
        if (!pending_.isEmpty() && callbacks_.partialLine)
            callbacks_.partialLine(pending_.toStdString());
    }

    void ended(int status, bool crashed)
    {
        killTimer_.stop();
        readOutput(true);
        // What the tool started may outlive it, ignoring the request to end: cancelled, the group
        // goes whole.
        if (cancelled_)
            signalGroup(true);
        group_ = 0;
        if (!pending_.isEmpty() && callbacks_.lines) {
            std::string last = pending_.toStdString();
            if (last.ends_with('\r'))
                last.pop_back();
            callbacks_.lines({last});
        }
        pending_.clear();
        ToolExit exit;
        exit.cancelled = cancelled_;
        exit.crashed = crashed && !cancelled_;
        exit.status = crashed ? -1 : status;
        exit.milliseconds = clock_.elapsed();
        if (callbacks_.finished)
            callbacks_.finished(exit);
    }

    void failedToStart()
    {
        ToolExit exit;
        exit.started = false;
        exit.startError = process_.errorString().toStdString();
        exit.status = -1;
        exit.milliseconds = clock_.elapsed();
        if (callbacks_.finished)
            callbacks_.finished(exit);
    }

    Callbacks callbacks_;
    QProcess process_;
    QTimer killTimer_;
    QElapsedTimer clock_;
    QByteArray pending_;
    bool cancelled_ = false;
    qint64 group_ = 0;
    bool readAgain_ = false; // the process group: the tool's process id, from its start to its end
};

ToolProcess::ToolProcess(Callbacks callbacks)
    : impl_(std::make_unique<Impl>(std::move(callbacks)))
{
}

ToolProcess::~ToolProcess() = default;

void ToolProcess::start(const ToolCommand& command)
{
    impl_->start(command);
}

void ToolProcess::cancel()
{
    impl_->cancel();
}

bool ToolProcess::running() const
{
    return impl_->running();
}

ToolOutput runToEnd(const ToolCommand& command)
{
    ToolOutput output;
    QEventLoop loop;
    bool done = false;
    ToolProcess process({[&](const std::vector<std::string>& lines) {
                             output.lines.insert(output.lines.end(), lines.begin(), lines.end());
                         },
                         {},
                         [&](const ToolExit& exit) {
                             output.exit = exit;
                             done = true;
                             loop.quit();
                         }});
    process.start(command);
    if (!done)
        loop.exec();
    return output;
}

} // namespace kestrane
