/*
 * Reads, replaces, removes and locks single files by path, with one implementation for Windows and
 * one for POSIX behind the same functions. Reading, writing, removing and locking first check what
 * stands at the name, and refuse links, folders, pipes and devices; POSIX also checks the owner. A
 * write goes to a temporary file in the target's folder, is checked for size, and only then takes
 * the target's name, so a failed write leaves the old content in place. ReplaceOwnFile is the same
 * write reduced to a yes or no. A lock is a file kept open by its holder, and letting go also
 * removes it.
 */
#include "files/OwnFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>

namespace {

std::filesystem::path FolderOf(const std::filesystem::path& path)
{
    // A bare name such as "a.json" has no parent path, and its folder is then the current one; an
    // empty folder path could not be opened.
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// A name for a temporary file beside `name` that no other writer picks at the same time.
template <typename Char>
std::basic_string<Char> TemporaryName(const std::basic_string<Char>& name, unsigned long pid)
{
    // Atomic, so two threads of one process draw different numbers; the process id in the name
    // keeps processes apart.
    static std::atomic<unsigned> counter{0};
    // For the name "a.json", process 41 and the first call this ends up as ".a.json.41-0.tmp"; the
    // next call gives ".a.json.41-1.tmp".
    const std::string tail = "." + std::to_string(pid) + "-" + std::to_string(counter++) + ".tmp";
    std::basic_string<Char> temp(1, Char('.'));
    temp += name;
    // Copied character by character because `Char` is wchar_t on Windows; the tail is plain ASCII,
    // so widening it this way loses nothing.
    temp.append(tail.begin(), tail.end());
    return temp;
}

// Reasons of our own refusals.
constexpr const char* kReasonLink = "目标是一个链接，不写到它所指的地方";
constexpr const char* kReasonNotRegular = "目标不是普通文件（设备、管道或文件夹）";
constexpr const char* kReasonOthers = "目标文件属于其他用户";
// One text for three causes: the folder check does not tell the caller which of them it was.
constexpr const char* kReasonFolder = "文件夹不存在、是一个链接或不属于本用户";
constexpr const char* kReasonShort = "写入的大小与内容不符（磁盘可能已满）";

// Error number 0 with ok false marks a refusal decided here rather than an error reported by the
// system.
WholeFileResult Refusal(const char* reason) { return {false, 0, reason}; }

} // namespace

// Takes errno values on both systems; the Windows half translates its own codes to errno first, so
// both show the same wording. A number without a case here is shown as it is.
std::string WriteErrorReason(int error)
{
    switch (error) {
    case 0:
        return {};
    case ENOSPC:
        return "磁盘空间不足";
#ifdef EDQUOT
    // Behind #ifdef because not every platform defines EDQUOT.
    case EDQUOT:
        return "超出磁盘配额，磁盘空间不足";
#endif
    case EACCES:
    case EPERM:
        return "没有写入权限";
    case EROFS:
        return "文件系统只读";
    case EIO:
        return "读写设备出错";
    case EFBIG:
        return "文件超出文件系统允许的大小";
    case ENAMETOOLONG:
        return "文件名过长";
    case ENOENT:
        return "文件夹不存在";
    case ENOTDIR:
        return "路径中有一段不是文件夹";
    // Opening with O_NOFOLLOW answers ELOOP when the last part of the path is a link, hence the
    // same reason as a link found by looking.
    case ELOOP:
        return kReasonLink;
    case EISDIR:
        return kReasonNotRegular;
    case EMFILE:
    case ENFILE:
        return "打开的文件过多";
    default:
        return "系统错误 " + std::to_string(error);
    }
}

#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

// The folder under the user's local application data is the user's own by its access rights;
// what is checked here is that every name is a plain file on a disk, never a link, a junction, a
// pipe or a device.

namespace {

enum class Entry { Missing, Regular, Other };

// Only the two "not found" errors count as Missing. An entry that cannot be examined for another
// reason is Other, so callers refuse it instead of treating the name as free.
Entry EntryAt(const std::filesystem::path& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Entry::Missing
                                                                              : Entry::Other;
    }
    // Symbolic links and junctions both carry the reparse point attribute, so one flag covers
    // them.
    constexpr DWORD kNotPlain =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
    return attributes & kNotPlain ? Entry::Other : Entry::Regular;
}

// `missing` must not be null. It is set on every path and tells, when the result is false, an
// absent folder from one that is there but not accepted.
bool IsPlainFolder(const std::filesystem::path& folder, bool* missing)
{
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        *missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return false;
    }
    *missing = false;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Asks the open handle, not the path, so the answer is about the very file that will be read or
// locked, whatever happens to the name meanwhile.
bool IsDiskFile(HANDLE h)
{
    BY_HANDLE_FILE_INFORMATION info;
    return GetFileType(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, &info)
           && !(info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
}

bool IsMissingError(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

} // namespace

// Gives the whole file or nothing: a read error or a size over the limit yields Refused with no
// bytes. The limit is inclusive, so with maxBytes 100 a file of 100 bytes is read and one of 101
// is refused.
OwnFileRead ReadOwnFile(const std::filesystem::path& path, std::size_t maxBytes)
{
    bool missing = false;
    if (!IsPlainFolder(FolderOf(path), &missing))
        return {missing ? OwnFileStatus::Missing : OwnFileStatus::Refused, {}};
    // Shared for reading only, so no one can open the file for writing while it is read. The
    // reparse flag opens a link itself instead of its target, and IsDiskFile then turns it down.
    const HANDLE h =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return {IsMissingError(GetLastError()) ? OwnFileStatus::Missing : OwnFileStatus::Refused,
                {}};
    // Starts as Refused, so each check that fails simply falls through to CloseHandle.
    OwnFileRead result{OwnFileStatus::Refused, {}};
    LARGE_INTEGER size;
    if (IsDiskFile(h) && GetFileSizeEx(h, &size)
        && static_cast<unsigned long long>(size.QuadPart) <= maxBytes) {
        std::string bytes;
        char buffer[16384];
        DWORD got = 0;
        bool failed = false;
        while (bytes.size() <= maxBytes) {
            // Asks for up to one byte more than the limit, which shows a file that grew after its
            // size was taken. With maxBytes 20000 the first read asks for 16384 bytes and, if that
            // is filled, the second for 3617.
            const auto want = static_cast<DWORD>(
                std::min<std::size_t>(sizeof buffer, maxBytes + 1 - bytes.size()));
            if (!ReadFile(h, buffer, want, &got, nullptr)) {
                failed = true;
                break;
            }
            if (got == 0)
                break;
            bytes.append(buffer, got);
        }
        if (!failed && bytes.size() <= maxBytes)
            result = {OwnFileStatus::Ok, std::move(bytes)};
    }
    CloseHandle(h);
    return result;
}

namespace {

std::string WindowsReason(DWORD error)
{
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return WriteErrorReason(ENOSPC);
    case ERROR_ACCESS_DENIED:
        return WriteErrorReason(EACCES);
    case ERROR_WRITE_PROTECT:
        return WriteErrorReason(EROFS);
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return WriteErrorReason(ENOENT);
    case ERROR_FILENAME_EXCED_RANGE:
        return WriteErrorReason(ENAMETOOLONG);
    default:
        return "系统错误 " + std::to_string(error);
    }
}

// The number kept is Windows's own error code, not an errno; only the text goes by way of errno.
WholeFileResult Failure(DWORD error)
{
    return {false, static_cast<int>(error), WindowsReason(error)};
}

} // namespace

// The kind of folder is left unnamed because both kinds get the same checks here. The target is
// checked before any byte is written and again just before the move.
WholeFileResult WriteFileWhole(const std::filesystem::path& path, std::string_view bytes,
                               WholeFileFolder, Durability durability)
{
    bool missing = false;
    if (!IsPlainFolder(FolderOf(path), &missing))
        return Refusal(kReasonFolder);
    if (EntryAt(path) == Entry::Other)
        return Refusal(kReasonNotRegular);
    // In the target's own folder, so the final move is a rename within one volume and not a copy.
    const std::filesystem::path temp =
        FolderOf(path) / TemporaryName(path.filename().wstring(), GetCurrentProcessId());
    // CREATE_NEW fails if the name is already taken, so an existing file is never overwritten;
    // sharing 0 keeps others out until the handle is closed.
    const HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return Failure(GetLastError());
    // Kept now because the loop eats `bytes` from the front, and the size check afterwards needs
    // the full length.
    const std::size_t total = bytes.size();
    DWORD error = 0;
    while (!error && !bytes.empty()) {
        DWORD written = 0;
        // At most 1 MiB a call, which always fits a DWORD; content of 2.5 MiB takes three calls
        // when each is written in full.
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
        // A write that succeeds with nothing written is taken as a full disk; without that the
        // loop would never end.
        if (!WriteFile(h, bytes.data(), chunk, &written, nullptr))
            error = GetLastError();
        else if (written == 0)
            error = ERROR_DISK_FULL;
        bytes.remove_prefix(written);
    }
    // Flushed before the move, so the new content is on its way to the disk before it takes over
    // the name.
    if (!error && durability == Durability::Flushed && !FlushFileBuffers(h))
        error = GetLastError();
    LARGE_INTEGER size;
    const bool shortFile = !error && GetFileSizeEx(h, &size)
                           && static_cast<unsigned long long>(size.QuadPart) != total;
    // The handle must be closed before the move, as it was opened without sharing and would block
    // the rename. An earlier error is kept over one from closing.
    if (!CloseHandle(h) && !error)
        error = GetLastError();
    WholeFileResult result{true, 0, {}};
    if (error)
        result = Failure(error);
    else if (shortFile)
        result = Refusal(kReasonShort);
    else if (EntryAt(path) == Entry::Other)
        result = Refusal(kReasonNotRegular);
    else if (!MoveFileExW(temp.c_str(), path.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        result = Failure(GetLastError());
    // Whatever went wrong, the temporary file goes; the reason is already stored in `result`, so
    // this call cannot overwrite the last error.
    if (!result.ok)
        DeleteFileW(temp.c_str());
    return result;
}

bool ReplaceOwnFile(const std::filesystem::path& path, std::string_view bytes,
                    Durability durability)
{
    return WriteFileWhole(path, bytes, WholeFileFolder::Own, durability).ok;
}

// True means that the file is not there afterwards, so one already missing, or deleted by someone
// else in between, counts as success.
bool RemoveOwnFile(const std::filesystem::path& path)
{
    switch (EntryAt(path)) {
    case Entry::Missing:
        return true;
    case Entry::Other:
        return false;
    case Entry::Regular:
        break;
    }
    return DeleteFileW(path.c_str()) || IsMissingError(GetLastError());
}

OwnFileLock::~OwnFileLock() { Unlock(); }

// The open handle is the lock. Any lock this object holds is released first, even if the new
// attempt then fails.
OwnFileLock::Result OwnFileLock::TryLock(const std::filesystem::path& path)
{
    Unlock();
    bool missing = false;
    if (!IsPlainFolder(FolderOf(path), &missing))
        return missing ? Result::FolderMissing : Result::Refused;
    if (EntryAt(path) == Entry::Other)
        return Result::Refused;
    // No sharing: a second open fails while this one lasts; the file goes with the last handle.
    const HANDLE h = CreateFileW(
        path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A file that its holder is deleting answers "access denied" until it is gone.
        return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ? Result::Busy
                                                                                : Result::Refused;
    }
    if (!IsDiskFile(h)) {
        CloseHandle(h);
        return Result::Refused;
    }
    // Stored only after the checks, so a null m_handle means "not held"; the failure value of
    // CreateFileW never gets here.
    m_handle = h;
    m_path = path;
    return Result::Held;
}

bool OwnFileLock::IsHeld() const { return m_handle != nullptr; }

// Closing is enough, since the handle was opened to delete its file on close. Calling it again
// does nothing.
void OwnFileLock::Unlock()
{
    if (m_handle) {
        CloseHandle(static_cast<HANDLE>(m_handle));
        m_handle = nullptr;
    }
}

#else // POSIX

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsOwnRegular(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_uid == ::geteuid(); }

// Device and inode together identify a file; an inode number alone can repeat on another file
// system.
bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The folder held open, so that every step names the same folder even if its path changes.
class Folder
{
public:
    // A folder the user picked may be reached through a link and belong to a group; one of ours
    // may not.
    explicit Folder(const std::filesystem::path& path, bool own = true)
    {
        // O_NOFOLLOW concerns only the last part of the path; links further up are still followed.
        m_fd = ::open(path.c_str(),
                      O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK | (own ? O_NOFOLLOW : 0));
        if (m_fd < 0) {
            m_error = errno;
            m_missing = errno == ENOENT;
            return;
        }
        struct stat st;
        // Checked on the open descriptor. A folder turned down here leaves m_error at 0 and
        // m_missing false, which callers see as a refusal without a system error.
        if (::fstat(m_fd, &st) != 0 || !S_ISDIR(st.st_mode) || (own && st.st_uid != ::geteuid())) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~Folder()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor twice.
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    bool IsMissing() const { return m_missing; }
    int Error() const { return m_error; }
    int Fd() const { return m_fd; }

    // 0, ENOENT or another error number.
    int Stat(const std::string& name, struct stat* st) const
    {
        // Reports a link as a link instead of the file it points to.
        return ::fstatat(m_fd, name.c_str(), st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
    }

private:
    int m_fd = -1;
    int m_error = 0;
    bool m_missing = false;
};

// Owns one descriptor and closes it on every early return; a negative one, from a failed open, is
// allowed and left alone.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }
    // Hands the descriptor to the caller and leaves -1, so the destructor no longer closes it.
    int Release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// 0 when every byte went, else the error number (ENOSPC for a write that stopped short).
int WriteAll(int fd, std::string_view bytes)
{
    // A write may take only part: if 4 of 10 bytes go, the next round offers the remaining 6. One
    // interrupted by a signal is simply repeated.
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return ENOSPC;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

} // namespace

OwnFileRead ReadOwnFile(const std::filesystem::path& path, std::size_t maxBytes)
{
    const Folder folder(FolderOf(path));
    if (!folder.IsOpen())
        return {folder.IsMissing() ? OwnFileStatus::Missing : OwnFileStatus::Refused, {}};
    const std::string name = path.filename().string();
    struct stat before;
    if (const int error = folder.Stat(name, &before))
        return {error == ENOENT ? OwnFileStatus::Missing : OwnFileStatus::Refused, {}};
    // Looked at before it is opened: opening a device or a pipe can have effects of its own.
    if (!IsOwnRegular(before) || static_cast<std::uintmax_t>(before.st_size) > maxBytes)
        return {OwnFileStatus::Refused, {}};
    // O_NOFOLLOW and O_NONBLOCK cover an entry swapped since the look: a link fails to open, and a
    // pipe does not make the call wait.
    const Descriptor fd(::openat(folder.Fd(), name.c_str(),
                                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.Get() < 0)
        return {errno == ENOENT ? OwnFileStatus::Missing : OwnFileStatus::Refused, {}};
    struct stat st;
    // The opened file must be the one looked at; a file replaced between the two steps is refused.
    if (::fstat(fd.Get(), &st) != 0 || !IsOwnRegular(st) || !SameFile(st, before))
        return {OwnFileStatus::Refused, {}};

    std::string bytes;
    char buffer[16384];
    while (bytes.size() <= maxBytes) {
        const ssize_t n =
            ::read(fd.Get(), buffer, std::min(sizeof buffer, maxBytes + 1 - bytes.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {OwnFileStatus::Refused, {}};
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    // Reached when the file grew past the limit after its size was looked at.
    if (bytes.size() > maxBytes)
        return {OwnFileStatus::Refused, {}};
    return {OwnFileStatus::Ok, std::move(bytes)};
}

WholeFileResult WriteFileWhole(const std::filesystem::path& path, std::string_view bytes,
                               WholeFileFolder where, Durability durability)
{
    const bool own = where == WholeFileFolder::Own;
    const Folder folder(FolderOf(path), own);
    // For a folder the user picked, the system's own reason is shown, for example ENOENT as
    // "文件夹不存在". One of ours, a link, or a folder that opened but was turned down gets the general
    // refusal.
    if (!folder.IsOpen())
        return folder.Error() && folder.Error() != ELOOP && !own
                   ? WholeFileResult{false, folder.Error(), WriteErrorReason(folder.Error())}
                   : Refusal(kReasonFolder);
    const std::string name = path.filename().string();
    // A path ending in a slash has an empty file name; "." and ".." name folders.
    if (name.empty() || name == "." || name == "..")
        return Refusal(kReasonNotRegular);
    // Null when the entry may be replaced; `mode` then holds the permissions to keep.
    mode_t mode = 0;
    bool existed = false;
    // Run twice, before the temporary file is made and right before the rename. Beside its answer
    // it sets `existed` and `mode`, and the permissions step uses what the first run found.
    auto refusal = [&]() -> const char* {
        struct stat st;
        const int error = folder.Stat(name, &st);
        if (error == ENOENT) {
            existed = false;
            return nullptr;
        }
        if (error != 0)
            return kReasonNotRegular;
        if (S_ISLNK(st.st_mode))
            return kReasonLink;
        if (!S_ISREG(st.st_mode))
            return kReasonNotRegular;
        if (st.st_uid != ::geteuid())
            return kReasonOthers;
        existed = true;
        // The permission bits together with set-user-ID, set-group-ID and sticky, without the file
        // type.
        mode = st.st_mode & 07777;
        return nullptr;
    };
    if (const char* why = refusal())
        return Refusal(why);

    std::string temp;
    int raw = -1;
    // Only a name already taken is tried again, each time with a new counter value; any other
    // error ends the write at once.
    for (int attempt = 0; attempt < 16 && raw < 0; ++attempt) {
        temp = TemporaryName(name, static_cast<unsigned long>(::getpid()));
        // Our own files are for the user alone; a file in a picked folder gets the usual
        // permissions, 0666 less the umask.
        raw = ::openat(folder.Fd(), temp.c_str(),
                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, own ? 0600 : 0666);
        if (raw < 0 && errno != EEXIST)
            return {false, errno, WriteErrorReason(errno)};
    }
    if (raw < 0)
        return {false, EEXIST, WriteErrorReason(EEXIST)};
    Descriptor fd(raw);
    // WriteAll works on its own copy of the view, so `bytes` still has its full length for the
    // size check below.
    int error = WriteAll(fd.Get(), bytes);
    // Before the rename, so that the name does not come to stand for content that is not yet
    // flushed.
    if (!error && durability == Durability::Flushed && ::fsync(fd.Get()) != 0)
        error = errno;
    bool shortFile = false;
    if (!error) {
        // A file system may take the bytes and drop them at the flush; the size tells.
        struct stat written;
        if (::fstat(fd.Get(), &written) != 0)
            error = errno;
        else
            shortFile = static_cast<std::uintmax_t>(written.st_size) != bytes.size();
    }
    // The rename puts a new file in place of the old one, so the old permissions are carried over
    // by hand; a file that did not exist keeps those it was created with.
    if (!error && !shortFile && existed)
        ::fchmod(fd.Get(), mode);
    // Closed by hand because close can be the first to report a failed write, on network file
    // systems for one. Released first, so the destructor does not close the number again.
    if (::close(fd.Release()) != 0 && !error)
        error = errno;
    WholeFileResult result{true, 0, {}};
    if (error)
        result = {false, error, WriteErrorReason(error)};
    else if (shortFile)
        result = Refusal(kReasonShort);
    // Looked at again at the last moment: the rename replaces whatever stands there.
    else if (const char* why = refusal())
        result = Refusal(why);
    else if (::renameat(folder.Fd(), temp.c_str(), folder.Fd(), name.c_str()) != 0)
        result = {false, errno, WriteErrorReason(errno)};
    if (!result.ok) {
        ::unlinkat(folder.Fd(), temp.c_str(), 0);
        return result;
    }
    // By now the new content stands under its name, so the outcome of this flush does not change
    // the result.
    if (durability == Durability::Flushed)
        ::fsync(folder.Fd()); // the rename itself on the disk, where the file system allows it
    return result;
}

bool ReplaceOwnFile(const std::filesystem::path& path, std::string_view bytes,
                    Durability durability)
{
    return WriteFileWhole(path, bytes, WholeFileFolder::Own, durability).ok;
}

bool RemoveOwnFile(const std::filesystem::path& path)
{
    const Folder folder(FolderOf(path));
    // Without its folder the file is gone too, which counts as removed; a folder that was turned
    // down does not.
    if (!folder.IsOpen())
        return folder.IsMissing();
    const std::string name = path.filename().string();
    struct stat st;
    if (const int error = folder.Stat(name, &st))
        return error == ENOENT;
    if (!IsOwnRegular(st))
        return false;
    return ::unlinkat(folder.Fd(), name.c_str(), 0) == 0 || errno == ENOENT;
}

OwnFileLock::~OwnFileLock() { Unlock(); }

// Opens or creates the file, takes flock on it, then makes sure the name still leads to that file.
// Busy also stands for a file exchanged during these steps, when another attempt may succeed.
OwnFileLock::Result OwnFileLock::TryLock(const std::filesystem::path& path)
{
    Unlock();
    const Folder folder(FolderOf(path));
    if (!folder.IsOpen())
        return folder.IsMissing() ? Result::FolderMissing : Result::Refused;
    const std::string name = path.filename().string();
    struct stat before;
    const int error = folder.Stat(name, &before);
    // Either the entry is a regular file of this user, or there is none and the open below creates
    // it.
    if ((error == 0 && !IsOwnRegular(before)) || (error != 0 && error != ENOENT))
        return Result::Refused;
    Descriptor fd(::openat(folder.Fd(), name.c_str(),
                           O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                           0600));
    // Unwritable means that the place takes no lock file: a read-only file system, or no
    // permission where no file stood before. No permission on an existing file is Refused.
    if (fd.Get() < 0)
        return errno == EROFS || (errno == EACCES && error == ENOENT) ? Result::Unwritable
                                                                      : Result::Refused;
    struct stat st;
    if (::fstat(fd.Get(), &st) != 0 || !IsOwnRegular(st))
        return Result::Refused;
    if (error == 0 && !SameFile(st, before))
        return Result::Busy;
    // LOCK_NB answers at once instead of waiting. The lock belongs to the open file, so the system
    // drops it when the holder's process ends, even without Unlock.
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? Result::Busy : Result::Refused;
    // A holder letting go removes the file before it closes it; a lock taken on a file no longer
    // in the folder guards nothing.
    struct stat now;
    // Say A holds the lock and B has opened the same file. A removes it and closes, and B's flock
    // succeeds on a file without a name, while C could create and lock a new one; B therefore
    // answers Busy.
    if (folder.Stat(name, &now) != 0 || !SameFile(now, st))
        return Result::Busy;
    // Released from the local owner, which would otherwise close the file on return and drop the
    // lock with it.
    m_fd = fd.Release();
    // Unlock needs the path to find the name it has to remove.
    m_path = path;
    return Result::Held;
}

bool OwnFileLock::IsHeld() const { return m_fd >= 0; }

// Called by the destructor and at the start of TryLock as well, so it must do nothing when no lock
// is held.
void OwnFileLock::Unlock()
{
    if (m_fd < 0)
        return;
    // Removed while still held, so no one takes a lock on it that the next holder cannot see.
    const Folder folder(FolderOf(m_path));
    const std::string name = m_path.filename().string();
    struct stat mine, st;
    // The name is removed only while it still leads to the file held here; a different file put in
    // its place, perhaps another holder's lock, is left alone.
    if (folder.IsOpen() && ::fstat(m_fd, &mine) == 0 && folder.Stat(name, &st) == 0
        && SameFile(st, mine))
        ::unlinkat(folder.Fd(), name.c_str(), 0);
    ::close(m_fd);
    m_fd = -1;
}

#endif
