// The board presets: the "&Board" menu and what choosing a board does to the project.
#include "app/mainmenu.h"
#include "app/mainwindow.h"
#include "micro/processorlist.h"
#include "project/applyboard.h"
#include "project/processorchoice.h"

#include <QFileInfo>
#include <QStringList>

#include <stdexcept>

void TForm1::loadBoardPresets()
{
    const std::string shipped = state_.files.shippedBoardsFile();
    kestrane::BoardList list = kestrane::loadBoards(shipped, state_.files.userBoardsFile());
    state_.boards = std::move(list.boards);
    QStringList names;
    for (const kestrane::Board& board : state_.boards)
        names << QString::fromStdString(board.name);
    // A copy of the program without its presets (the first problem then says so) still starts
    // without a box to click away: the menu tells.
    QString note;
    if (!QFileInfo::exists(QString::fromStdString(shipped)) && !list.problems.empty()) {
        note = QString::fromStdString(list.problems.front());
        list.problems.erase(list.problems.begin());
    }
    menu_->showBoards(names, note);
    if (list.problems.empty())
        return;
    std::string message = "Some board presets were left out:";
    for (const std::string& problem : list.problems)
        message += "\n" + problem;
    throw std::runtime_error(message);
}

// The pages show the project as the board sets it up; the project as last stored stays, so the
// title marks the change until it is saved.
void TForm1::applyBoardPreset(int board)
{
    const std::vector<std::string> processors = kestrane::processorNames(state_.processors);
    kestrane::Project project = projectFromControls();
    kestrane::applyBoard(project, state_.boards.at(static_cast<std::size_t>(board)), processors);
    const kestrane::Project stored = state_.storedProject;
    showProject(project, kestrane::chooseProcessor(project, processors).position);
    state_.storedProject = stored;
}
