#pragma once

// A window over a program directory with two small processor descriptions, and a readable
// snapshot of everything a project file holds.
#include "testhelpers.h"

#include "app/directorybrowser.h"
#include "app/targetedit.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>

inline QByteArray tinyDescription(const QByteArray& name)
{
    return "[Version]\nx=" + name + " 1.0\n[Micro]\nName=" + name + "\n[FuseCount]\nCount=0\n";
}

inline QStringList itemsOf(const QListWidget* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

// What a project file holds, one "name=value" line each, so that a difference reads plainly.
inline QStringList projectState(const TForm1& w)
{
    QStringList state;
    state << "MicroBox=" + QString::number(w.MicroBox->currentRow())
          << "Format=" + QString::number(w.FormatBox->currentIndex())
          << "Optimize=" + QString::number(w.OptimizeBox->currentIndex())
          << "CStd=" + QString::number(w.CStdBox->currentIndex())
          << "Programmer=" + QString::number(w.ProgrammerBox->currentIndex())
          << "Port=" + QString::number(w.PortBox->currentIndex()) << "Target=" + w.Target->text()
          << "TargDir=" + w.TargDir;
    const QCheckBox* boxes[] = {w.ProgWFlash, w.ProgWEEProm, w.ProgNoReset, w.ProgECC, w.ProgAVer,
                                w.ProgIVerbos, w.WrLFuse,    w.WrHFuse,     w.WrEFuse, w.WrBFuse};
    for (const QCheckBox* box : boxes)
        state << box->objectName() + "=" + (box->isChecked() ? "1" : "0");
    for (int i = 0; i < kestrane::FuseByteCount; ++i)
        state << "Fuse " + QString::number(i) + "=" + QString::number(w.FuseBytes[static_cast<std::size_t>(i)]);
    state << "CCodeBox=" + itemsOf(w.CCodeBox).join('|') << "ACodeBox=" + itemsOf(w.ACodeBox).join('|');
    return state;
}

inline QStringList historyCaptions(const TForm1& w)
{
    QStringList captions;
    const QList<QAction*> actions = w.Project1->actions();
    for (qsizetype i = 4; i < actions.size(); ++i)
        captions << actions[i]->text();
    return captions;
}

inline QStringList pastProjects(const TForm1& w)
{
    QStringList entries;
    for (const std::string& entry : w.PastProjects)
        entries << QString::fromStdString(entry);
    return entries;
}

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class ProjectWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        program.write("alpha.dat", tinyDescription("alpha"));
        program.write("beta.dat", tinyDescription("beta"));
    }

    void open() { window = program.openWindow(ui); }

    // The state of the window as a user leaves it after changing every project control.
    void changeEverything()
    {
        window->MicroBox->setCurrentRow(1);
        window->guard([this] { window->LoadMicro(); });
        window->FormatBox->setCurrentIndex(2);
        window->OptimizeBox->setCurrentIndex(4);
        window->CStdBox->setCurrentIndex(3);
        window->ProgrammerBox->setCurrentIndex(11);
        window->PortBox->setCurrentIndex(5);
        window->Target->setText("blink");
        window->TargDir = program.path();
        for (QCheckBox* box : {window->ProgWFlash, window->ProgWEEProm, window->ProgNoReset, window->ProgECC,
                               window->ProgAVer, window->ProgIVerbos, window->WrLFuse, window->WrHFuse,
                               window->WrEFuse, window->WrBFuse})
            box->setChecked(!box->isChecked());
        window->FuseBytes = {0xD9, 0xE1, 0x3F, 0xFD, 0};
        window->ShowFuses();
        window->CCodeBox->addItems({"uart", "timer"});
        window->ACodeBox->addItem("isr");
    }

    QString path(const QString& name) const { return program.path() + name; }

    ProgramDir program;
    ScriptedUi ui;
    std::unique_ptr<TForm1> window;
};
