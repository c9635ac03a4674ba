#include "cli/cli.h"
#include "project/appfiles.h"

#include <QCoreApplication>

#include <iostream>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    const std::string programDir =
        kestrane::withTrailingSeparator(QCoreApplication::applicationDirPath().toStdString());
    const int status = kestrane::cli::run(args, programDir, std::cout, std::cerr);
    // Output that scripts rely on must not end short unnoticed (a full disk, a closed pipe).
    if (!std::cout.flush()) {
        std::cerr << "kestrane-cli: cannot write to standard output" << std::endl;
        return status == kestrane::cli::Success ? kestrane::cli::Failure : status;
    }
    return status;
}
