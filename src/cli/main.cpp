#include "cli/cli.h"

#include <QCoreApplication>
#include <QDir>

#include <iostream>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    QString programDir = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    if (!programDir.endsWith(QDir::separator()))
        programDir += QDir::separator();
    return kestrane::cli::run(args, programDir.toStdString(), std::cout, std::cerr);
}
