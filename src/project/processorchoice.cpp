/*
 * Turns a project's stored processor into a list position: a stored name goes through
 * processorPosition and overrides microBox, which counts only when that name is empty.
 */
#include "project/processorchoice.h"

#include "project/choices.h"
#include "project/project.h"

#include <QString>

#include <algorithm>

namespace kestrane {

int processorPosition(const std::vector<std::string>& processors, const std::string& name)
{
    // The whole list is searched exactly first, so an exact match wins even when an entry
    // differing only in letter case stands before it.
    const auto exact = std::find(processors.begin(), processors.end(), name);
    if (exact != processors.end())
        return static_cast<int>(exact - processors.begin());
    const QString wanted = QString::fromStdString(name);
    for (std::size_t i = 0; i < processors.size(); ++i)
        if (QString::fromStdString(processors[i]).compare(wanted, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

ProcessorChoice chooseProcessor(const Project& project, const std::vector<std::string>& processors)
{
    const int count = static_cast<int>(processors.size());
    if (project.microName.empty())
        return {appliedPosition(project.microBox, count), {}};
    const int position = processorPosition(processors, project.microName);
    if (position >= 0)
        return {position, {}};
    // With 3 processors this is 3, one past the last index 2, so it never names an entry.
    const int pastTheEnd = count;
    return {appliedPosition(pastTheEnd, count), project.microName};
}

} // namespace kestrane
