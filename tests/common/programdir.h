#pragma once

#include "app/mainwindow.h"
#include "common/files.h"
#include "common/scriptedui.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A program directory of its own for each test: AppDir, with description files and the
// state files the window keeps there.
class ProgramDir {
public:
    ProgramDir()
    {
        dir.setAutoRemove(true);
        // As the program ships it, without presets; a missing one would be reported at every start.
        write(QStringLiteral("Boards.ini"), {});
    }

    QString path() const { return dir.path() + QDir::separator(); }
    QString programFile() const { return path() + QStringLiteral("kestrane"); }

    void write(const QString& name, const QByteArray& content) const { writeFile(path() + name, content); }

    // A window over this directory, shown as the program shows it; FormCreate has run.
    std::unique_ptr<TForm1> openWindow(ScriptedUi& ui) const
    {
        auto window = std::make_unique<TForm1>(programFile(), ui);
        window->show();
        QApplication::processEvents();
        return window;
    }

    QTemporaryDir dir;
};
