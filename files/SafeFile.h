#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

// The rules of every file the program reads or writes, in one place.
//
// Whose file it is decides how a link is treated:
// - A file the user names (opened, saved, exported, imported, given on the command line) is
//   followed through links, as every editor does, and may lie in any folder the user can reach,
//   a shared or sticky one included; a colleague's readable file is read. It is still never a
//   pipe, a device or a folder, and nothing waits for the other end of anything. A write
//   replaces the file a link points to, never the link, and refuses a file the user made
//   read-only ("文件为只读") or one that belongs to someone else.
// - A file of our own (the session, the settings, the banner cache and its marks, the kept user
//   media) lives in a folder of ours and is never read or written through a link: only a
//   regular file that belongs to the user, in a real folder of the user's, is read, replaced or
//   removed.
enum class FileKind {
    Own,
    UserNamed,
    Chosen = UserNamed, // the name the writers' callers have used
};

// Where a file written whole goes: the same two kinds.
using WholeFileFolder = FileKind;

enum class FileReadStatus {
    Ok,
    Missing,  // no such file, or no such folder
    Refused,  // not a file the rules allow: a pipe, a device, a folder, a link to our own file…
    TooLarge, // longer than the reader's bound, left unread
    Failed,   // the system would not open or read it (permissions, a failing device)
};

struct FileRead
{
    FileReadStatus status = FileReadStatus::Missing;
    std::string bytes;
    std::string
        reason; // why not, in words for a message (UTF-8): "不是普通文件（设备、管道或文件夹）"
    explicit operator bool() const { return status == FileReadStatus::Ok; }
};

// The one bounded reader: the whole file, at most `maxBytes` of it; a longer one is refused
// unread (or, if it grew while it was read, as soon as it passes the bound).
FileRead ReadFileBounded(const std::filesystem::path& path, std::size_t maxBytes, FileKind kind);

enum class Durability { Flushed, Unflushed };

struct WholeFileResult
{
    bool ok = false;
    int error = 0;      // the system's error number, 0 for a refusal of ours or success
    std::string reason; // why not, in words for a message (UTF-8): "磁盘空间不足"
    explicit operator bool() const { return ok; }
};

// The one whole writer. The bytes go to a temporary file of ours beside the file's place (named
// by TemporaryFileName); it takes the file's place by a rename only after the write, the flush to
// the disk and a check of its size have all succeeded, so a full disk or a failing device leaves
// an earlier file as it was and never an empty or cut one. What may be replaced follows the rules
// above. A replaced file keeps its permissions; a new one in an Own folder is private to the user.
// Before it writes, it removes the temporaries that writers of ours left in that folder when they
// were killed (RemoveStaleTemporaries).
WholeFileResult WriteFileWhole(const std::filesystem::path& path, std::string_view bytes,
                               WholeFileFolder folder = WholeFileFolder::Own,
                               Durability durability = Durability::Flushed);
// The same with the file's bytes in pieces, written one after another.
WholeFileResult WriteFileWhole(const std::filesystem::path& path,
                               std::span<const std::string_view> pieces,
                               WholeFileFolder folder = WholeFileFolder::Own,
                               Durability durability = Durability::Flushed);

// Why WriteFileWhole would refuse to replace what stands at `path` now (a pipe, a device, a
// folder, another user's file, a read-only file the user named, a missing folder), in the same
// words; empty when nothing stands in the way but the write itself. For a question asked before
// the bytes are made; the writer looks again.
std::string WholeFileRefusal(const std::filesystem::path& path, FileKind kind);

// The words for a system error number of a failed write or open ("磁盘空间不足" for ENOSPC).
std::string WriteErrorReason(int error);

// The name of a temporary file of ours beside `name` while process `pid` writes it:
// ".<name>.vescat-<pid>-<n>.tmp", recognisable by its tail and by the process that made it.
std::string TemporaryFileName(std::string_view name, unsigned long pid, unsigned serial);
// The process of a temporary file of ours; 0 for a name that is not one.
unsigned long TemporaryFileProcess(std::string_view name);
// Removes from `folder` the temporary files (and the folders the XLSX writer makes) of ours whose
// process has ended: only entries that belong to the user, never through a link. The number
// removed.
int RemoveStaleTemporaries(const std::filesystem::path& folder);

// A fresh folder of ours beside `path`, private to the user and named as a temporary of ours (so
// that a save after a kill removes it), for a library that writes only to a path of its own.
// Empty when none can be made, `reason` then saying why ("没有写入权限").
std::filesystem::path MakeTemporaryFolder(const std::filesystem::path& beside,
                                          std::string* reason = nullptr);
// Removes such a folder and the plain files in it.
void RemoveTemporaryFolder(const std::filesystem::path& folder);

// What the rules refuse or clear away is told to a sink, which the windows point at the logging
// category vescat.files (files/WholeFile.h); none by default.
enum class FileLogLevel {
    Refusal, // a file not read or not written, and why
    Change,  // something of ours removed or moved aside
};
using FileLogSink = void (*)(FileLogLevel level, std::string_view message);
void SetFileLogSink(FileLogSink sink);
// Tells the sink, if there is one.
void LogFileDecision(FileLogLevel level, std::string_view message);

// ReadFileBounded of a file of our own, with the old three answers.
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

OwnFileRead ReadOwnFile(const std::filesystem::path& path, std::size_t maxBytes);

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
