#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

// Small files of the user's own in a folder of ours. Only a regular file that belongs to the user
// is read, replaced or removed: a link, a pipe, a device, a folder or another user's file in its
// place is refused, and no call waits for the other end of anything. The folder itself must be a
// real folder of the user's, not a link to one.

enum class OwnFileStatus {
    Ok,
    Missing, // no such file, or no such folder
    Refused, // something other than a regular file of ours, one too large, or an error
};

struct OwnFileRead
{
    OwnFileStatus status = OwnFileStatus::Missing;
    std::string bytes;
};

// The whole file, at most `maxBytes` of it; a longer file is refused unread.
OwnFileRead ReadOwnFile(const std::filesystem::path& path, std::size_t maxBytes);

enum class Durability { Flushed, Unflushed };

// Replaces the file with `bytes` through a temporary file in the same folder and a rename, so the
// old contents stay whole until the new ones are complete, and a link in the file's place is
// never followed. False, and nothing changed, when the file is not a regular file of ours or the
// write fails. Flushed waits until the data are on the disk.
bool ReplaceOwnFile(const std::filesystem::path& path, std::string_view bytes,
                    Durability durability = Durability::Flushed);

// Removes the file if it is a regular file of ours; true when none is left.
bool RemoveOwnFile(const std::filesystem::path& path);

// An exclusive lock on a lock file of ours, held on an open handle, so that the system lets go of
// it when the process ends however it ends. Taken without waiting; the file is removed when the
// lock is let go.
class OwnFileLock
{
public:
    enum class Result {
        Held,
        Busy,          // another holder has it
        FolderMissing, // no folder to hold the lock file
        Refused,       // the lock file or its folder is not ours, or the lock cannot be taken
    };

    OwnFileLock() = default;
    ~OwnFileLock();
    OwnFileLock(const OwnFileLock&) = delete;
    OwnFileLock& operator=(const OwnFileLock&) = delete;

    Result TryLock(const std::filesystem::path& path);
    bool IsHeld() const;
    void Unlock();

private:
    std::filesystem::path m_path;
#ifdef _WIN32
    void* m_handle = nullptr;
#else
    int m_fd = -1;
#endif
};
