#include "cli/lockoutrefusal.h"

#include "cli/cli.h"

#include "micro/lockout.h"

#include <optional>

namespace kestrane::cli {

QCommandLineOption yesLockoutOption()
{
    return {QStringLiteral("yes-lockout"),
            QStringLiteral("Write fuse or lock bytes even when they can cut you off from the chip.")};
}

void refuseUnconfirmedLockouts(const ProjectMakefile& made, const std::string& projectPath, bool confirmed)
{
    if (confirmed)
        return;
    const AvrdudeSettings& avrdude = made.project.avrdude;
    const std::vector<LockoutRisk> risks =
        lockoutRisks(made.processor.options(), std::nullopt, avrdude.fuses, avrdude.writeFuses);
    if (risks.empty())
        return;
    throw CommandError("project " + projectPath
                       + " writes settings that can cut you off from the chip when its makefile programs it:\n"
                       + lockoutMessage(risks) + "\nGive --yes-lockout to write them all the same.");
}

} // namespace kestrane::cli
