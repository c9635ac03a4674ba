/*
 * Drives avrdude through one read of the chip, or a write followed by a read-back, as separate
 * one-step runs of the tool runner. A start checks its input, makes a temporary directory and
 * launches the run; the runner's end callback then decides whether to read back, report a failure
 * or compare bytes. The phase, the kept output lines and the cancel and time-out flags carry what
 * that decision needs from one callback to the next. Paths that end a started action meet in one
 * place, which clears the running state, drops the directory and reports the result.
 */
#include "actions/chipaction.h"

#include "actions/toolproblems.h"
#include "micro/processorlist.h"
#include "micro/signaturelookup.h"

#include <QObject>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <stdexcept>

namespace kestrane {

namespace {

// The end of avrdude's output is what tells why it failed.
constexpr std::size_t KeptLines = 200;

// Whole seconds, rounded down but never below 1: 90000 ms gives "90 seconds", 1500 ms gives "1
// second", and 200 ms also gives "1 second" rather than "0 seconds".
std::string seconds(std::chrono::milliseconds limit)
{
    const auto whole = std::max<long long>(std::chrono::duration_cast<std::chrono::seconds>(limit).count(), 1);
    return std::to_string(whole) + (whole == 1 ? " second" : " seconds");
}

} // namespace

class ChipAction::Impl {
public:
    explicit Impl(ChipEvents events)
        : events_(std::move(events))
        , action_({{},
                   [this](const std::string& commandLine, const std::string&) {
                       if (events_.stepStarted)
                           events_.stepStarted(commandLine);
                   },
                   [this](const std::vector<std::string>& lines) { received(lines); },
                   [this](const ToolProgress& progress) {
                       if (events_.progress)
                           events_.progress(progress);
                   },
                   {},
                   [this](const ActionResult& result) { stepEnded(result); }})
    {
        timer_.setSingleShot(true);
        // The flag is set before the cancel, because both a time-out and a user's cancel stop the
        // runner the same way and stepEnded tells them apart by it.
        QObject::connect(&timer_, &QTimer::timeout, &context_, [this] {
            timedOut_ = true;
            action_.cancel();
        });
    }

    void startRead(const ChipTarget& target)
    {
        prepare(target);
        phase_ = Phase::Read;
        run(readCommand_);
    }

    void startWrite(const ChipTarget& target, const FuseBytes& values, const FuseWriteFlags& written)
    {
        // Built before prepare(), so bytes that cannot be written throw while the state is
        // untouched. values_ and written_ are stored after prepare() for the same reason: a start
        // refused because another action is running must not change what that action's read-back
        // is compared with.
        const ToolCommand write = chipWriteCommand(target, values, written);
        prepare(target);
        values_ = values;
        written_ = written;
        phase_ = Phase::Write;
        run(write);
    }

    void cancel()
    {
        if (!running_)
            return;
        // Remembered as well as passed on: between the write and its read-back no avrdude runs,
        // and the queued start in next() looks at this flag.
        cancelled_ = true;
        action_.cancel();
    }
    bool running() const { return running_; }
    void setTimeLimit(std::chrono::milliseconds limit) { limit_ = limit; }

private:
    // Read and ReadBack run the same command and end in readEnded(); ReadBack also compares the
    // bytes with those written.
    enum class Phase { Read, Write, ReadBack };

    void prepare(const ChipTarget& target)
    {
        // Comes first, since the lines below replace the directory and target that a running
        // action still uses.
        if (running_)
            throw std::runtime_error("Another action is still running.");
        requireTools({AvrdudeTool});
        requireChipProgrammer(target.avrdude);
        files_ = std::make_unique<QTemporaryDir>();
        if (!files_->isValid())
            throw std::runtime_error("Cannot make a temporary directory for what avrdude reads: "
                                     + files_->errorString().toStdString());
        target_ = target;
        cancelled_ = false;
        elapsed_ = 0;
        // Needed for a write too, whose read-back runs it later. The path must exist by now, so
        // the directory is made above.
        readCommand_ = chipReadCommand(target, files_->path().toStdString() + '/');
        writeError_.clear();
    }

    // Starts one avrdude run with its own time limit and an empty line buffer. Whatever must
    // outlive the previous run's output has to be taken from kept_ before this.
    void run(const ToolCommand& command)
    {
        kept_.clear();
        timedOut_ = false;
        running_ = true;
        timer_.start(limit_);
        try {
            action_.startSteps({ActionStep{command, false}});
        } catch (...) {
            // Without this reset a start that threw would leave the action marked as running, and
            // later starts would be refused.
            running_ = false;
            timer_.stop();
            throw;
        }
    }

    void received(const std::vector<std::string>& lines)
    {
        for (const std::string& line : lines) {
            kept_.push_back(line);
            if (kept_.size() > KeptLines)
                kept_.pop_front();
        }
        if (events_.lines)
            events_.lines(lines);
    }

    // Joins what happened with the best reason at hand: a cause recognised in the kept lines, or
    // else the last line that is not blank. A negative exit status means the runner's own error
    // text is used instead of the status.
    std::string failure(const ActionResult& result) const
    {
        const std::vector<std::string> lines(kept_.begin(), kept_.end());
        std::string error = result.exitStatus < 0
                                ? result.error
                                : "avrdude failed (exit status " + std::to_string(result.exitStatus) + ").";
        if (const auto cause = explainChipFailure(lines, target_))
            return error + " " + *cause;
        const auto said = std::find_if(lines.rbegin(), lines.rend(), [](const std::string& line) {
            return line.find_first_not_of(" \t") != std::string::npos;
        });
        return said == lines.rend() ? error : error + " Its last words: " + *said;
    }

    void stepEnded(const ActionResult& result)
    {
        timer_.stop();
        elapsed_ += result.milliseconds;
        // Tested before the cancel, because a time-out also stops the run through action_.cancel()
        // and would otherwise be reported as the user's.
        if (timedOut_) {
            const std::vector<std::string> lines(kept_.begin(), kept_.end());
            const auto cause = explainChipFailure(lines, target_);
            finish(failed("avrdude did not finish within " + seconds(limit_) + " and was stopped. "
                          + cause.value_or("The programmer or the chip does not answer: check the port, the "
                                           "programmer and its wiring to the chip.")));
            return;
        }
        if (result.cancelled || cancelled_) {
            finishCancelled();
            return;
        }
        if (phase_ == Phase::Write) {
            if (result.succeeded) {
                next(Phase::ReadBack);
                return;
            }
            // Saved now, since the read-back's run() clears the lines it is made from.
            writeError_ = failure(result);
            // A write the chip did not keep: what it holds now tells the user more than avrdude's message.
            const bool verifyFailed = std::any_of(kept_.begin(), kept_.end(), [](const std::string& line) {
                return line.find("verif") != std::string::npos || line.find("mismatch") != std::string::npos;
            });
            if (verifyFailed)
                next(Phase::ReadBack);
            else
                finish(failed(writeError_));
            return;
        }
        readEnded(result);
    }

    // Judges a read from the files it left, even when avrdude failed: a silent chip or a foreign
    // signature explains more than an exit status. Hence the order: unreadable files, no answer,
    // wrong signature, and then the failed run itself.
    void readEnded(const ActionResult& result)
    {
        ChipReading reading;
        try {
            reading = readChipFiles(target_, files_->path().toStdString() + '/');
        } catch (const std::runtime_error& error) {
            finish(failed(result.succeeded ? std::string(error.what()) : failure(result)));
            return;
        }
        if (nothingAnswered(reading.signature)) {
            finish(failed(nothingAnsweredMessage(reading.signature, target_.avrdude.bitClock)));
            return;
        }
        // A target without a known signature skips this check.
        if (target_.signature && reading.signature != *target_.signature) {
            ChipResult mismatch = failed({});
            mismatch.signatureMismatch = true;
            mismatch.signatureProcessors = processorsWithSignature(
                target_.descriptionDir, listDescriptionFiles(target_.descriptionDir), reading.signature);
            mismatch.error = signatureMismatchMessage(target_, reading.signature, mismatch.signatureProcessors);
            mismatch.reading = reading;
            finish(mismatch);
            return;
        }
        if (!result.succeeded) {
            finish(failed(failure(result)));
            return;
        }
        ChipResult done;
        done.reading = reading;
        done.succeeded = true;
        if (phase_ == Phase::ReadBack) {
            // Differing bytes outrank the saved write error. When the bytes agree but the write
            // had failed, that error still makes the result a failure, with the reading attached.
            if (const std::string differences = unkeptBytes(reading); !differences.empty()) {
                done.succeeded = false;
                done.error = "The chip did not keep what was written: " + differences
                             + ". A byte's unused bits read back as 1; a chip whose lock bits are set keeps its "
                               "fuses until a chip erase (avrdude -e) clears the lock bits; otherwise check the "
                               "chip's power and the wiring.";
            } else if (!writeError_.empty()) {
                done.succeeded = false;
                done.error = writeError_;
            }
        }
        finish(done);
    }

    // "the high fuse was written 0x5F and reads back 0xDF", for every byte that differs.
    std::string unkeptBytes(const ChipReading& reading) const
    {
        std::string text;
        for (const FuseByteIndex byte : MakefileFuseOrder) {
            // Bytes not chosen for writing, and those the read gave no value for, are passed over
            // and not counted as differences.
            if (!written_[byte] || !reading.bytes[byte] || *reading.bytes[byte] == values_[byte])
                continue;
            text += (text.empty() ? "the " : "; the ") + byteName(byte) + " was written " + hexByte(values_[byte])
                    + " and reads back " + hexByte(*reading.bytes[byte]);
        }
        return text;
    }

    static ChipResult failed(std::string error)
    {
        ChipResult result;
        result.error = std::move(error);
        return result;
    }

    // The runner is still inside its own callback: the next run starts from the event loop.
    void next(Phase phase)
    {
        phase_ = phase;
        // running_ stays true while this waits, so another start is refused and cancel() still
        // works. With context_ as receiver, the queued call is dropped if the object is destroyed
        // first.
        QTimer::singleShot(0, &context_, [this] {
            if (cancelled_) {
                finishCancelled();
                return;
            }
            try {
                run(readCommand_);
            } catch (const std::exception& error) {
                // No caller is left to catch a throw here, so it becomes a failed result.
                finish(failed(error.what()));
            }
        });
    }

    void finishCancelled()
    {
        ChipResult cancelled;
        cancelled.cancelled = true;
        cancelled.error = "Cancelled: avrdude was stopped.";
        finish(cancelled);
    }

    // running_ is cleared before the callback, so running() is already false when finished is
    // called.
    void finish(ChipResult result)
    {
        running_ = false;
        files_.reset();
        result.milliseconds = elapsed_;
        if (events_.finished)
            events_.finished(result);
    }

    ChipEvents events_;
    QObject context_;
    QTimer timer_;
    ToolAction action_;
    std::chrono::milliseconds limit_{DefaultTimeLimit};
    std::unique_ptr<QTemporaryDir> files_;
    ChipTarget target_;
    ToolCommand readCommand_;
    FuseBytes values_{};
    FuseWriteFlags written_{};
    std::string writeError_;
    std::deque<std::string> kept_;
    Phase phase_ = Phase::Read;
    // Sums the runs of one action: a write of 3000 ms and a read-back of 1200 ms report 4200.
    std::int64_t elapsed_ = 0;
    // Belongs to one run and is reset by run(), whereas cancelled_ lasts for the whole action and
    // is reset by prepare().
    bool timedOut_ = false;
    bool cancelled_ = false;
    bool running_ = false;
};

ChipAction::ChipAction(ChipEvents events)
    : impl_(std::make_unique<Impl>(std::move(events)))
{
}

// Defined here, where Impl is complete, as unique_ptr needs to delete it.
ChipAction::~ChipAction() = default;

void ChipAction::startRead(const ChipTarget& target)
{
    impl_->startRead(target);
}

void ChipAction::startWrite(const ChipTarget& target, const FuseBytes& values, const FuseWriteFlags& written)
{
    impl_->startWrite(target, values, written);
}

void ChipAction::cancel()
{
    impl_->cancel();
}

bool ChipAction::running() const
{
    return impl_->running();
}

// Takes effect when the next run starts its timer; one already counting keeps its limit. With the
// default 90 seconds, a write and its read-back may take up to 180 together.
void ChipAction::setTimeLimit(std::chrono::milliseconds limit)
{
    impl_->setTimeLimit(limit);
}

} // namespace kestrane
