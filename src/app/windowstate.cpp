#include "app/windowstate.h"

void WindowState::loadHistory()
{
    pastProjects = kestrane::loadHistoryFile(files.historyFile());
}

void WindowState::saveHistory() const
{
    kestrane::saveHistoryFile(files.historyFile(), pastProjects);
}

void WindowState::rememberProject()
{
    kestrane::moveToFront(pastProjects, projectFileName);
}
