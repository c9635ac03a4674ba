#include "app/windowstate.h"

void WindowState::loadHistory()
{
    historyMoves.clear();
    pastProjects = kestrane::loadHistoryFile(files.historyFile());
}

void WindowState::saveHistory()
{
    pastProjects = kestrane::mergeHistoryFile(files.historyFile(), historyMoves);
    historyMoves.clear();
}

void WindowState::rememberProject()
{
    if (projectFileName.empty())
        return;
    kestrane::moveToFront(pastProjects, projectFileName);
    historyMoves.push_back(projectFileName);
}
