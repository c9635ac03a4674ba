#include "app/mainmenu.h"

#include "app/controlbuilders.h"

#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace {

// The platform's keys for a standard command, or the given ones where the platform has none
// (Windows has no "Save As" or "Quit" key).
QList<QKeySequence> keysFor(QKeySequence::StandardKey command, QKeyCombination otherwise)
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(command);
    if (keys.isEmpty())
        keys << QKeySequence(otherwise);
    return keys;
}

} // namespace

MainMenu::MainMenu(QMenuBar* bar)
{
    Project1 = named(bar->addMenu(QStringLiteral("&Project")), "Project1");
    New1 = named(Project1->addAction(QStringLiteral("&New")), "New1");
    Load1 = named(Project1->addAction(QStringLiteral("&Load")), "Load1");
    Save1 = named(Project1->addAction(QStringLiteral("&Save")), "Save1");
    SaveAs1 = named(Project1->addAction(QStringLiteral("Save &As")), "SaveAs1");
    New1->setShortcuts(keysFor(QKeySequence::New, Qt::CTRL | Qt::Key_N));
    Load1->setShortcuts(keysFor(QKeySequence::Open, Qt::CTRL | Qt::Key_O));
    Save1->setShortcuts(keysFor(QKeySequence::Save, Qt::CTRL | Qt::Key_S));
    SaveAs1->setShortcuts(keysFor(QKeySequence::SaveAs, Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    // The recent projects go in front of this separator, so they keep positions 4 to 9.
    quitSeparator = Project1->addSeparator();
    Quit1 = named(Project1->addAction(QStringLiteral("&Quit")), "Quit1");
    Quit1->setShortcuts(keysFor(QKeySequence::Quit, Qt::CTRL | Qt::Key_Q));

    File1 = named(bar->addMenu(QStringLiteral("&File")), "File1");
    Add1 = named(File1->addMenu(QStringLiteral("&Add")), "Add1");
    Asmfile1 = named(Add1->addAction(QStringLiteral("&Asm file")), "Asmfile1");
    Cfile1 = named(Add1->addAction(QStringLiteral("&C file")), "Cfile1");
    Delete1 = named(File1->addMenu(QStringLiteral("&Delete")), "Delete1");
    Asmfile2 = named(Delete1->addAction(QStringLiteral("&Asm file")), "Asmfile2");
    Cfile2 = named(Delete1->addAction(QStringLiteral("&C file")), "Cfile2");

    Programmer1 = named(bar->addMenu(QStringLiteral("P&rogrammer")), "Programmer1");
    Port1 = named(Programmer1->addMenu(QStringLiteral("&Printer")), "Port1");
    Lpt11 = named(Port1->addAction(QStringLiteral("Lpt&1")), "Lpt11");
    Lpt21 = named(Port1->addAction(QStringLiteral("Lpt&2")), "Lpt21");
    Lpt41 = named(Port1->addAction(QStringLiteral("Lpt&3")), "Lpt41");
    Lpt42 = named(Port1->addAction(QStringLiteral("Lpt&4")), "Lpt42");
    Serial1 = named(Programmer1->addMenu(QStringLiteral("&Serial")), "Serial1");
    Comm11 = named(Serial1->addAction(QStringLiteral("Comm&1")), "Comm11");
    Comm21 = named(Serial1->addAction(QStringLiteral("Comm&2")), "Comm21");
    Comm31 = named(Serial1->addAction(QStringLiteral("Comm&3")), "Comm31");
    Comm41 = named(Serial1->addAction(QStringLiteral("Comm&4")), "Comm41");

    About1 = named(bar->addAction(QStringLiteral("&About")), "About1");
}
