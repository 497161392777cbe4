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

// Which folder a file written whole goes to.
enum class WholeFileFolder {
    Own,    // one of the program's own (configuration, cache, data): a real folder of the user's
    Chosen, // one the user picked (a PDF's, a list's): any folder the user may write in
};

struct WholeFileResult
{
    bool ok = false;
    int error = 0;      // the system's error number, 0 for a refusal of ours or success
    std::string reason; // why not, in words for a message (UTF-8): "磁盘空间不足"
    explicit operator bool() const { return ok; }
};

// Every file the program writes whole goes through here. The bytes go to a temporary file beside
// `path`; it takes the file's place by a rename only after the write, the flush to the disk and
// a check of its size have all succeeded, so a full disk or a failing device leaves an earlier
// file as it was and never an empty or cut one. Only a regular file of the user's is replaced: a
// link (never followed), a pipe, a device, a folder or another user's file in its place is
// refused with a reason, and nothing waits for the other end of anything. A replaced file keeps
// its permissions; a new one in an Own folder is private to the user.
WholeFileResult WriteFileWhole(const std::filesystem::path& path, std::string_view bytes,
                               WholeFileFolder folder = WholeFileFolder::Own,
                               Durability durability = Durability::Flushed);

// The words for a system error number of a failed write or open ("磁盘空间不足" for ENOSPC).
std::string WriteErrorReason(int error);

// WriteFileWhole into a folder of ours, true when it succeeded.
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
        Unwritable,    // the folder takes no lock file (read-only): no writer of ours can be there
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
