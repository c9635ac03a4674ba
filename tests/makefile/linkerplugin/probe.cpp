// A shared object that leaves a file "LINKER_PLUGIN_RAN" in the working directory as soon as it
// is loaded: the linker runs its constructor when it loads it as a plugin, before it asks for
// anything a real plugin would have.
#include <fcntl.h>
#include <unistd.h>

namespace {

__attribute__((constructor)) void leaveAMark()
{
    const int fd = ::open("LINKER_PLUGIN_RAN", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0)
        ::close(fd);
}

} // namespace
