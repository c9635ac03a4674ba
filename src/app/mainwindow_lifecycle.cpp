// Start-up, shut-down, the error guard and the wiring of controls to their handlers.
#include "app/mainwindow.h"

#include "app/listentries.h"
#include "app/targetedit.h"
#include "micro/processorlist.h"
#include "project/appfiles.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QListWidget>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <exception>

// Runs a handler and turns whatever it throws into an error box, because exceptions must not pass
// through Qt's signal and event delivery. The result is true only if the handler ran to its end,
// which closeEvent relies on.
bool TForm1::guard(const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const std::exception& error) {
        ui_.showError(this, QString::fromStdString(error.what()));
    } catch (...) {
        ui_.showError(this, QStringLiteral("Unexpected error"));
    }
    return false;
}

void TForm1::connectHandler(QAction* action, void (TForm1::*handler)())
{
    // The lambda takes no argument, so the checked state that triggered sends is dropped. With the
    // window as context, the connection ends when the window is destroyed.
    connect(action, &QAction::triggered, this, [this, handler] { guard([this, handler] { (this->*handler)(); }); });
}

void TForm1::connectHandlers()
{
    // Makes a guarded slot for a handler. The handler is captured by value because the slot
    // outlives this function.
    const auto run = [this](void (TForm1::*handler)()) {
        return [this, handler] { guard([this, handler] { (this->*handler)(); }); };
    };
    connect(MicroBox, &QListWidget::itemClicked, this, run(&TForm1::MicroBoxClick));
    // Choosing another processor with the keyboard loads it too, so the list never shows one
    // processor while the makefile and the project take another. A change made with a mouse
    // button down is a click, loaded when the click completes; code that selects a row itself
    // blocks this signal and loads as it needs.
    connect(MicroBox, &QListWidget::itemSelectionChanged, this, [this] {
        // A selection that has become empty is passed over, as there is no processor to load.
        if (QGuiApplication::mouseButtons() == Qt::NoButton && selectedRow(MicroBox) >= 0)
            guard([this] { MicroBoxClick(); });
    });
    connect(FuseBox, &QListWidget::itemClicked, this, run(&TForm1::FuseBoxClick));
    connect(Target, &TargetEdit::doubleClicked, this, run(&TForm1::TargetDblClick));
    connect(AddCBut, &QToolButton::clicked, this, run(&TForm1::AddCButClick));
    connect(DelCBut, &QToolButton::clicked, this, run(&TForm1::DelCButClick));
    connect(AddAsmBut, &QToolButton::clicked, this, run(&TForm1::AddAsmButClick));
    connect(DelAsmBut, &QToolButton::clicked, this, run(&TForm1::DelAsmButClick));
    connect(SpeedButton2, &QToolButton::clicked, this, run(&TForm1::SpeedButton2Click));
    connect(SpeedButton5, &QToolButton::clicked, this, run(&TForm1::SpeedButton5Click));
    connect(BitBtn1, &QPushButton::clicked, this, run(&TForm1::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, run(&TForm1::BitBtn2Click));
    connect(BitBtn3, &QPushButton::clicked, this, run(&TForm1::BitBtn3Click));
    // A label has no clicked signal, so eventFilter recognises the click.
    SiteLabel->installEventFilter(this);
    FuseBox->installEventFilter(this);   // Enter or Space clicks the line the keyboard is on

    connectHandler(New1, &TForm1::New1Click);
    connectHandler(Load1, &TForm1::Load1Click);
    connectHandler(Save1, &TForm1::Save1Click);
    connectHandler(SaveAs1, &TForm1::SaveAs1Click);
    // The menu entries share the handlers of the buttons, so a change to one of these handlers
    // affects both ways in.
    connectHandler(Asmfile1, &TForm1::AddAsmButClick);
    connectHandler(Cfile1, &TForm1::AddCButClick);
    connectHandler(Asmfile2, &TForm1::DelAsmButClick);
    connectHandler(Cfile2, &TForm1::DelCButClick);
    connectHandler(Lpt11, &TForm1::Lpt11Click);
    connectHandler(Lpt21, &TForm1::Lpt21Click);
    connectHandler(Lpt41, &TForm1::Lpt41Click);
    connectHandler(Lpt42, &TForm1::Lpt42Click);
    connectHandler(Comm11, &TForm1::Comm11Click);
    connectHandler(Comm21, &TForm1::Comm21Click);
    connectHandler(Comm31, &TForm1::Comm31Click);
    connectHandler(Comm41, &TForm1::Comm41Click);
    connectHandler(About1, &TForm1::About1Click);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // The label keeps receiving the mouse after a press on it, even outside its area. The position
    // test therefore lets the user back out by dragging away before releasing.
    if (watched == SiteLabel && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
        && SiteLabel->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        guard([this] { SiteLabelClick(); });
        return true;
    }
    if (watched == FuseBox && event->type() == QEvent::KeyPress) {
        // Return is the main key and Enter the one on the keypad; Qt tells them apart.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            guard([this] { FuseBoxClick(); });
            // Stops the key here, so the list does not act on it as well.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::FormCreate()
{
    // The window's programFilePath property has to be set before this runs; a missing one would
    // read as an empty path.
    const auto files = kestrane::AppFiles::forProgram(property("programFilePath").toString().toStdString());
    AppDir = QString::fromStdString(files.appDir);
    StateDir = QString::fromStdString(files.stateDir);
    FuseStream.clear();
    LoadHistory();
    ProjectFileName.clear();

    {
        // Clearing, filling and selecting would otherwise set off the itemSelectionChanged handler
        // and load a processor midway. The block ends with this scope, and LoadMicro then does the
        // one load.
        const QSignalBlocker quiet(MicroBox);
        MicroBox->clear();
        for (const auto& description : kestrane::listDescriptionFiles(files.appDir)) {
            auto* item = new QListWidgetItem(QString::fromStdString(description.processor), MicroBox);
            // The row shows the processor's name and carries its file name out of sight.
            item->setData(Qt::UserRole, QString::fromStdString(description.fileName));
        }
        // Row -1 selects nothing, for a folder without descriptions.
        MicroBox->setCurrentRow(MicroBox->count() > 0 ? 0 : -1);
    }
    // The first processor listed is loaded before the stored project, so the project has the last
    // word.
    LoadMicro();
    LoadProject(settingsFile());
}

void TForm1::FormClose()
{
    // If this throws, the project is not stored either, and closeEvent asks what to do.
    SaveHistory();
    SaveProject(settingsFile());
    FuseStream.clear();
}

// The question appears only when FormClose failed, after guard has shown the error: a success
// skips it and closes. Answering no keeps the window open, so the user can put the cause right and
// close again.
void TForm1::closeEvent(QCloseEvent* event)
{
    // The window can always be closed: when storing its state fails, the user decides.
    if (guard([this] { FormClose(); })
        || ui_.askYesNo(this, QStringLiteral("The settings could not be saved. Close without saving?"))) {
        event->accept();
        return;
    }
    event->ignore();
}
