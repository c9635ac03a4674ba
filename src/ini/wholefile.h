#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kestrane {

// Real state, project and description files are a few KB; a file above this is refused unread.
constexpr std::size_t MaxReadableFileSize = std::size_t{16} << 20;

// A file that could not be read or written. what() is the whole message; path and reason are its
// parts, for callers that word the message their own way.
class FileError : public std::runtime_error {
public:
    FileError(const std::string& message, std::string path, std::string reason)
        : std::runtime_error(message)
        , path_(std::move(path))
        , reason_(std::move(reason))
    {
    }

    const std::string& path() const { return path_; }
    // The system's reason ("No space left on device") or ours ("it is a directory").
    const std::string& reason() const { return reason_; }

private:
    std::string path_;
    std::string reason_;
};

// The bytes of the file at path (a symbolic link is followed), or nothing when no file is there
// or path is empty. Only a regular file is opened. Throws FileError "Cannot read <path>: <reason>"
// when the file is there but cannot be read whole: the system refuses or fails, it is not a
// regular file, or it is larger than limit.
std::optional<std::string> readWholeFile(const std::string& path, std::size_t limit = MaxReadableFileSize);

// Puts content in place of the file at path, all or nothing: written to a new file beside it,
// given the old file's owner, group and mode, synced, renamed over it and the directory synced.
// A symbolic link stays and the file it names is replaced. Where no new file can be made beside
// it, or a new one could not take the old one's owner and group (a user saving another's file),
// an existing file is overwritten in place instead: first the part beyond its old end, so that a
// full disk fails before an old byte changes; a later failure puts the old bytes back. Refuses a
// target that is not a regular file, or an existing file whose owner may not write it. Throws
// FileError "Unable to write to <path>: <reason>" and leaves the old file as it was (unless
// putting the old bytes back in place fails as well).
void replaceWholeFile(const std::string& path, std::string_view content);

// Whether a regular file is at path (a symbolic link is followed), the path taken as the bytes it
// is: a name in another code page than UTF-8 is found as well.
bool isRegularFile(const std::string& path);
// The same for a directory.
bool isDirectory(const std::string& path);

// The path with the platform's directory separators, for messages.
std::string nativePath(const std::string& path);

} // namespace kestrane
