#pragma once

#include <QSize>
#include <QString>

// The directories the start-up benchmark runs the programs in, made once under root.
struct StartupFixture {
    QString fewDescriptions;  // the shipped descriptions, with a Settings.ini as a user leaves it
    QString manyDescriptions; // a hundred of each under other names, and the same Settings.ini
    QString crowdedProgram;   // the shipped descriptions again; the project's folder holds 20,000 files
    QString emptyDirectory;   // the working directory every program starts in
    QString projectFile;      // a project in the small project folder, as File > Load opens it
    QString screenConfig;     // the offscreen platform's screen, the size of the X server's
    int fewCount = 0;
    int manyCount = 0;
    int crowdedCount = 0;
};

// The X server's screen and the offscreen platform's.
inline constexpr QSize BenchScreen(1920, 1080);

// shippedDescriptions: the directory of the shipped *.Dat files. Each program directory's
// Settings.ini is as a first start finds it, without the window's size.
StartupFixture makeStartupFixture(const QString& root, const QString& shippedDescriptions);

// Adds the window's size and place to each program directory's Settings.ini, as every start
// after the first finds it.
void storeWindowSize(const StartupFixture& fixture, QSize size);
