#pragma once

#include <QString>

// The directories the start-up benchmark runs the programs in, made once under root.
struct StartupFixture {
    QString fewDescriptions;  // the shipped descriptions, with a Settings.ini as a user leaves it
    QString manyDescriptions; // a hundred of each under other names, and the same Settings.ini
    QString emptyDirectory;   // a working directory with nothing in it
    QString crowdedDirectory; // a working directory of 2,000 files, as a firmware build leaves them
    int fewCount = 0;
    int manyCount = 0;
};

// shippedDescriptions: the directory of the shipped *.Dat files.
StartupFixture makeStartupFixture(const QString& root, const QString& shippedDescriptions);
