// Build, Program and Clean: the project's makefile into its target directory, make run there, and
// what it does shown in the output panel as it happens.
#include "app/mainwindow.h"

#include "app/bottompanel.h"
#include "app/mainmenu.h"
#include "app/makefilepage.h"
#include "app/outputpanel.h"
#include "app/serialmonitor.h"
#include "actions/chipaction.h"
#include "actions/makefilesync.h"
#include "actions/toolaction.h"
#include "makefile/generator.h"
#include "makefile/projectsettings.h"
#include "project/appfiles.h"
#include "project/project.h"

#include <QDir>
#include <QSplitter>

#include <stdexcept>

void TForm1::BuildClick()
{
    runAction(kestrane::ActionKind::Build);
}

void TForm1::ProgramClick()
{
    runAction(kestrane::ActionKind::Program);
}

void TForm1::CleanClick()
{
    runAction(kestrane::ActionKind::Clean);
}

void TForm1::CancelButtonClick()
{
    action_->cancel();
    chip_->cancel();
}

std::unique_ptr<kestrane::ToolAction> TForm1::makeActionRunner()
{
    return std::make_unique<kestrane::ToolAction>(kestrane::ActionEvents{
        [this](const std::string& text) { output_->addNotice(text); },
        [this](const std::string& command, const std::string& directory) { output_->stepStarted(command, directory); },
        [this](const std::vector<std::string>& lines) { output_->addLines(lines); },
        [this](const kestrane::ToolProgress& progress) { output_->showProgress(progress); },
        [this](const std::vector<kestrane::MemoryFigure>& figures) { output_->showMemory(figures); },
        [this](const kestrane::ActionResult& result) {
            output_->actionFinished(result);
            if (monitorReleased_) {
                monitorReleased_ = false;
                monitor_->resumePort();
            }
            showActionsEnabled();
        }});
}

// One action at a time. The makefile the action writes is the one Create Makefile makes now, and
// the Makefile page shows it.
void TForm1::runAction(kestrane::ActionKind kind)
{
    if (anythingRunning())
        throw std::runtime_error("Another action is still running: wait for it to end, or press Cancel.");
    if (!MakeMakefile())
        return;
    const kestrane::Project project = projectFromControls();
    kestrane::ActionRequest request;
    request.kind = kind;
    request.directory = kestrane::withTrailingSeparator(project.targetDirectory);
    request.target = kestrane::makefileSettings(project, state_.fuses, kestrane::mainCFileExists(project)).target;
    request.makefile = state_.makefile;
    request.sizes = state_.fuses.description().memory;
    request.programmer = project.avrdude.programmer;
    request.port = project.avrdude.port;

    showOutputPanel();
    output_->actionStarted(QString::fromLatin1(kestrane::actionName(kind)));
    try {
        try {
            action_->start(request);
        } catch (const kestrane::MakefileNotOurs& refused) {
            const QString question =
                QString::fromStdString(refused.what()) + QStringLiteral("\n\nReplace it with the project's makefile?");
            if (!ui_.askYesNo(this, question)) {
                output_->actionFinished({false, true, 0, 0, "The makefile was left as it is."});
                return;
            }
            request.replaceOtherMakefile = true;
            action_->start(request);
        }
    } catch (const std::exception& error) {
        output_->actionFinished({false, false, 0, 0, error.what()});
        throw;
    }
    // avrdude cannot open the board's port while the serial monitor holds it; the build before
    // the upload leaves time to let go of it.
    if (kind == kestrane::ActionKind::Program && action_->running() && serialMonitorOpen()) {
        monitor_->releasePort();
        monitorReleased_ = true;
    }
    showActionsEnabled();
}

// The first action brings the panel up under the pages, with a third of their height.
void TForm1::showOutputPanel()
{
    if (!output_->isHidden())
        return;
    const int height = outputSplitter_->height();
    output_->show();
    outputSplitter_->setSizes({height - height / 3, height / 3});
}

bool TForm1::anythingRunning() const
{
    return action_->running() || chip_->running();
}

void TForm1::showActionsEnabled()
{
    const bool idle = !anythingRunning();
    menu_->enableActions(idle);
    bottom_->enableActions(idle);
}

void TForm1::openDiagnostic(const QString& path, int line)
{
    if (!ui_.openWithShell(path))
        throw std::runtime_error("No program on this desktop opens " + QDir::toNativeSeparators(path).toStdString()
                                 + " (line " + std::to_string(line) + "): install one, or set one up for C files.");
    output_->showStatus(QStringLiteral("Opened %1 at line %2 with the desktop's program (go to line %2 there).")
                            .arg(QDir::toNativeSeparators(path))
                            .arg(line));
}

// The Makefile page tells when its text is no longer what the project makes.
void TForm1::showMakefileAge()
{
    if (state_.makefile.empty()) {
        makefile_->showStale(false);
        return;
    }
    bool stale = true;
    try {
        const kestrane::Project project = projectFromControls();
        stale = kestrane::generateMakefile(
                    kestrane::makefileSettings(project, state_.fuses, kestrane::mainCFileExists(project)))
                != state_.makefile;
    } catch (const std::exception&) {
        // A project the generator refuses makes no makefile: the one shown is not its own.
    }
    makefile_->showStale(stale);
}

bool TForm1::makefileIsStale()
{
    showMakefileAge();
    return makefile_->isStale();
}
