/*
 * Reads files up to a byte limit, and writes a file whole by filling a temporary beside it and
 * renaming that over the target, so the target's name does not show half-written content. The
 * public calls go to ReadHere and WriteHere, which have one body for Windows and one for POSIX,
 * and failures are reported through one process-wide log sink. Temporaries carry the writer's
 * process id in their names, and a later successful write in the same folder clears those whose
 * process has ended. The same folder and file checks serve removal and a lock that lasts as long
 * as its file is held open.
 */
#include "files/SafeFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

namespace {

// A bare name such as "a.txt" has an empty parent path, which cannot be opened as a folder, so "."
// stands for the current one.
std::filesystem::path FolderOf(const std::filesystem::path& path)
{
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// Shared by temporary files and folders, and atomic so that two threads of this process do not
// build the same name. It starts at 0 again in each process; the process id in the name keeps
// processes apart.
std::atomic<unsigned> g_temporarySerial{0};

// TemporaryFileName writes these two marks and TemporaryFileProcess looks for them. After a
// change, leftovers with the earlier marks would no longer be recognised and would stay in their
// folders.
constexpr std::string_view kTemporaryMark = ".vescat-";
constexpr std::string_view kTemporaryTail = ".tmp";

// Reasons of our own refusals.
constexpr const char* kReasonLink = "目标是一个链接，不写到它所指的地方";
constexpr const char* kReasonNotRegular = "目标不是普通文件（设备、管道或文件夹）";
constexpr const char* kReasonOthers = "目标文件属于其他用户";
constexpr const char* kReasonReadOnly = "文件为只读";
constexpr const char* kReasonFolder = "文件夹不存在、是一个链接或不属于本用户";
constexpr const char* kReasonShort = "写入的大小与内容不符（磁盘可能已满）";
constexpr const char* kReadMissing = "文件不存在";
constexpr const char* kReadLink = "是一个链接，不从它所指的地方读";
constexpr const char* kReadNotRegular = "不是普通文件（设备、管道或文件夹）";
constexpr const char* kReadOthers = "文件属于其他用户";
constexpr const char* kReadFolder = "所在文件夹是一个链接或不属于本用户";

// The zero says that no system call failed: the refusal is this code's own, and the reason text is
// all there is to show.
WholeFileResult Refusal(const char* reason) { return {false, 0, reason}; }

// Null until SetFileLogSink is called, and messages are dropped as long as it is null.
std::atomic<FileLogSink> g_logSink{nullptr};

// WriteFileWhole passes its WholeFileFolder value here too, so that type has to remain usable as a
// FileKind.
const char* KindName(FileKind kind) { return kind == FileKind::Own ? "own" : "user-named"; }

// The system's halves of the reader and the writer, below.
FileRead ReadHere(const std::filesystem::path& path, std::size_t maxBytes, FileKind kind);
WholeFileResult WriteHere(const std::filesystem::path& path,
                          std::span<const std::string_view> pieces, WholeFileFolder where,
                          Durability durability);

// Carries no bytes, so what was read before a failure or past the limit is not handed on.
FileRead ReadRefusal(FileReadStatus status, std::string reason)
{
    FileRead r;
    r.status = status;
    r.reason = std::move(reason);
    return r;
}

// "64 MB", "32 KB", "100 字节".
std::string SizeText(std::size_t bytes)
{
    // A unit is used for exact multiples alone, so the text is not rounded: 64 << 20 bytes give
    // "64 MB", 1536 << 10 give "1536 KB", and 1536 bytes stay a plain byte count.
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0)
        return std::to_string(bytes >> 20) + " MB";
    if (bytes >= 1024 && bytes % 1024 == 0)
        return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " 字节";
}

// Names the limit and not the file's size, which may be unknown when reading stopped one byte past
// the limit.
FileRead TooLarge(std::size_t maxBytes)
{
    return ReadRefusal(FileReadStatus::TooLarge, "文件超过 " + SizeText(maxBytes) + "，未读取");
}

// Kept apart from WriteErrorReason because ELOOP differs: a read reports too many links in a
// chain, a write reports that the target itself is a link.
std::string ReadErrorReason(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return "没有读取权限";
    case EIO:
        return "读写设备出错";
    case ELOOP:
        return "链接层数过多";
    default:
        return "无法读取：系统错误 " + std::to_string(error);
    }
}

} // namespace

// Joins a dot, the name, the mark, the process id, a hyphen, the serial and the tail; process 42
// with serial 7 gives "42-7" between mark and tail. TemporaryFileProcess takes this apart again,
// so both must change together.
std::string TemporaryFileName(std::string_view name, unsigned long pid, unsigned serial)
{
    std::string temp = ".";
    temp += name;
    temp += kTemporaryMark;
    temp += std::to_string(pid) + "-" + std::to_string(serial);
    temp += kTemporaryTail;
    return temp;
}

// Gives the process id out of such a name, or 0 when the name has another form. Callers take 0 as
// "leave this entry alone", so a doubtful name has to end in 0.
unsigned long TemporaryFileProcess(std::string_view name)
{
    // The length is tested first because front() needs a character to look at.
    if (name.size() < 2 || name.front() != '.' || !name.ends_with(kTemporaryTail))
        return 0;
    name.remove_suffix(kTemporaryTail.size());
    // The last mark counts, since the file's own name may hold the same text. A mark at position 0
    // means that the leading dot is the mark's own and the one TemporaryFileName puts before the
    // name is absent.
    const std::size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string_view::npos || mark == 0)
        return 0;
    const std::string_view numbers = name.substr(mark + kTemporaryMark.size());
    unsigned long pid = 0;
    unsigned serial = 0;
    const char* end = numbers.data() + numbers.size();
    // from_chars takes no spaces and no sign for an unsigned number, and reports overflow. In
    // "42-7" it stops at the hyphen with 42; without a hyphen right there the name is not ours.
    const auto [afterPid, pidError] = std::from_chars(numbers.data(), end, pid);
    if (pidError != std::errc() || afterPid == end || *afterPid != '-')
        return 0;
    // The serial must run to the very end: "42-7" passes, while "42-7x" and "42-" give 0.
    const auto [afterSerial, serialError] = std::from_chars(afterPid + 1, end, serial);
    if (serialError != std::errc() || afterSerial != end || afterPid + 1 == end)
        return 0;
    return pid;
}

// Replaces the sink for the whole process; null turns the messages off.
void SetFileLogSink(FileLogSink sink) { g_logSink = sink; }

void LogFileDecision(FileLogLevel level, std::string_view message)
{
    // The pointer is loaded once and the copy is both tested and called, so another thread setting
    // it to null in between cannot lead to a call through null.
    if (const FileLogSink sink = g_logSink)
        sink(level, message);
}

// A missing file is an ordinary answer and is not logged. A refusal, a file over the limit and a
// failed read are, with the reason that also goes back to the caller.
FileRead ReadFileBounded(const std::filesystem::path& path, std::size_t maxBytes, FileKind kind)
{
    FileRead read = ReadHere(path, maxBytes, kind);
    if (read.status != FileReadStatus::Ok && read.status != FileReadStatus::Missing)
        LogFileDecision(FileLogLevel::Refusal, std::string("not read (") + KindName(kind)
                                                   + "): " + path.string() + ": " + read.reason);
    return read;
}

// The span points at this function's own parameter, which is enough because the other overload is
// done with it before it returns.
WholeFileResult WriteFileWhole(const std::filesystem::path& path, std::string_view bytes,
                               WholeFileFolder where, Durability durability)
{
    return WriteFileWhole(path, std::span<const std::string_view>(&bytes, 1), where, durability);
}

// The pieces go one after another into a single file, so a caller can write a header and a body
// without joining them first.
WholeFileResult WriteFileWhole(const std::filesystem::path& path,
                               std::span<const std::string_view> pieces, WholeFileFolder where,
                               Durability durability)
{
    WholeFileResult written = WriteHere(path, pieces, where, durability);
    if (!written.ok)
        LogFileDecision(FileLogLevel::Refusal, std::string("not written (") + KindName(where)
                                                   + "): " + path.string() + ": " + written.reason);
    return written;
}

// Folds the finer statuses into three: too large, failed and refused all come back as Refused
// without bytes. The reason is not returned here and goes to the log alone.
OwnFileRead ReadOwnFile(const std::filesystem::path& path, std::size_t maxBytes)
{
    FileRead read = ReadFileBounded(path, maxBytes, FileKind::Own);
    switch (read.status) {
    case FileReadStatus::Ok:
        return {OwnFileStatus::Ok, std::move(read.bytes)};
    case FileReadStatus::Missing:
        return {OwnFileStatus::Missing, {}};
    default:
        return {OwnFileStatus::Refused, {}};
    }
}

// Gives success or not; the reason for a failure is found in the log message of WriteFileWhole.
bool ReplaceOwnFile(const std::filesystem::path& path, std::string_view bytes,
                    Durability durability)
{
    return WriteFileWhole(path, bytes, WholeFileFolder::Own, durability).ok;
}

// Takes errno values. The Windows half translates its own error numbers into these first, so both
// systems share the wording. Zero gives an empty text, and an unlisted number is shown as it is.
std::string WriteErrorReason(int error)
{
    switch (error) {
    case 0:
        return {};
    case ENOSPC:
        return "磁盘空间不足";
#ifdef EDQUOT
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
    // Opening a link with O_NOFOLLOW ends in this error, hence the same words as for a link that
    // was found by looking.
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

// Other also covers an entry that could not be looked at, not just one known to be a folder, link
// or device.
enum class Entry { Missing, Regular, Other };

// Looks at the name itself without following a link. Errors other than "not found" count as Other,
// so callers refuse what they cannot judge instead of taking the name as free.
Entry EntryAt(const std::filesystem::path& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Entry::Missing
                                                                              : Entry::Other;
    }
    constexpr DWORD kNotPlain =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
    return attributes & kNotPlain ? Entry::Other : Entry::Regular;
}

// `missing` separates a folder that is not there from one that is refused, which callers report
// differently. It is written on every path and so must not be null.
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

// Judges the open handle and not the name, so the answer holds for the very file that will be read
// or locked, whatever the name leads to by then. The type comes first, which rules out pipes and
// consoles.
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

std::wstring TemporaryWideName(const std::wstring& name, unsigned long pid)
{
    // With an empty name the narrow builder yields two dots in front; substr(1) drops the first,
    // and the wide name goes between a new dot and the rest. The user's name thus needs no
    // conversion, and the tail is ASCII, so widening it letter by letter is exact.
    const std::string tail = TemporaryFileName("", pid, g_temporarySerial++).substr(1);
    return L"." + name + std::wstring(tail.begin(), tail.end());
}

// The name as far as TemporaryFileProcess reads it: a leading dot and the ASCII tail, the rest
// (a user's name in any script) replaced by a letter.
std::string AsciiTail(const wchar_t* name)
{
    std::string out;
    for (const wchar_t* c = name; *c; ++c)
        out.push_back(*c < 0x80 ? static_cast<char>(*c) : 'x');
    return out;
}

// The wait needs no more than the SYNCHRONIZE right. A process id that cannot be opened for
// another reason than access counts as ended.
bool IsRunning(unsigned long pid)
{
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED; // someone's, and alive
    // A process handle is signalled once the process has ended, and it can still be opened then
    // while someone holds it. The zero timeout asks without waiting: a timeout means still
    // running.
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
}

// The plain files in a temporary folder of ours.
void RemoveFilesIn(const std::filesystem::path& folder)
{
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder / L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        constexpr DWORD kNotPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
        // Subfolders and links are left alone, which also passes over the "." and ".." entries.
        if (!(found.dwFileAttributes & kNotPlain))
            DeleteFileW((folder / found.cFileName).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

} // namespace

namespace {

FileRead ReadHere(const std::filesystem::path& path, std::size_t maxBytes, FileKind kind)
{
    const bool own = kind == FileKind::Own;
    bool missing = false;
    // The folder is checked for the program's own files alone; a file the user names may lie in a
    // folder reached through a link.
    if (own && !IsPlainFolder(FolderOf(path), &missing))
        return missing ? ReadRefusal(FileReadStatus::Missing, kReadMissing)
                       : ReadRefusal(FileReadStatus::Refused, kReadFolder);
    // A file of ours is opened as the link itself, so that the check below refuses it; a file the
    // user names is opened where its links lead.
    const HANDLE h = CreateFileW(
        path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL | (own ? FILE_FLAG_OPEN_REPARSE_POINT : 0), nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (IsMissingError(error))
            return ReadRefusal(FileReadStatus::Missing, kReadMissing);
        // Opening a folder this way is answered with "access denied", so the entry is looked at to
        // give the truer reason.
        return error == ERROR_ACCESS_DENIED && EntryAt(path) == Entry::Other
                   ? ReadRefusal(FileReadStatus::Refused, kReadNotRegular)
                   : ReadRefusal(FileReadStatus::Failed, ReadErrorReason(EACCES));
    }
    // The refusal stands unless the checks below replace it, so a handle that is no disk file, or
    // whose size cannot be asked, needs no branch of its own. Every later path reaches
    // CloseHandle.
    FileRead result = ReadRefusal(FileReadStatus::Refused, own ? kReadLink : kReadNotRegular);
    LARGE_INTEGER size;
    if (IsDiskFile(h) && GetFileSizeEx(h, &size)) {
        // Turns a large file away before reading any of it. Others may write to the file while it
        // is open, so the loop below keeps the limit as well.
        if (static_cast<unsigned long long>(size.QuadPart) > maxBytes) {
            result = TooLarge(maxBytes);
        } else {
            std::string bytes;
            char buffer[16384];
            DWORD got = 0;
            bool failed = false;
            while (bytes.size() <= maxBytes) {
                // Asks for up to one byte beyond the limit. With a limit of 100 and 100 bytes
                // read, it wants 1 more: getting none means the file just fits, getting one makes
                // 101 and TooLarge.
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
            if (failed)
                result = ReadRefusal(FileReadStatus::Failed, ReadErrorReason(EIO));
            else if (bytes.size() > maxBytes)
                result = TooLarge(maxBytes);
            else
                result = {FileReadStatus::Ok, std::move(bytes), {}};
        }
    }
    CloseHandle(h);
    return result;
}

// Maps Windows errors to the errno values WriteErrorReason knows, so the user reads the same words
// on either system. Others keep their Windows number.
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

// The number kept here is a Windows error code, while the POSIX half stores errno; a caller can
// compare it only with the system in mind.
WholeFileResult Failure(DWORD error)
{
    return {false, static_cast<int>(error), WindowsReason(error)};
}

WholeFileResult WriteHere(const std::filesystem::path& path,
                          std::span<const std::string_view> pieces, WholeFileFolder where,
                          Durability durability)
{
    bool missing = false;
    // Unlike in ReadHere, the folder must be a plain one for a file the user names too.
    if (!IsPlainFolder(FolderOf(path), &missing))
        return Refusal(kReasonFolder);
    if (EntryAt(path) == Entry::Other)
        return Refusal(kReasonNotRegular);
    // Read-only is looked for on a file the user named, before anything is written, so that the
    // refusal gets its own reason.
    if (where == WholeFileFolder::UserNamed) {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
            return Refusal(kReasonReadOnly);
    }
    // Lies in the target's own folder and thus on the same volume, which the move at the end needs
    // in order to be a rename.
    const std::filesystem::path temp =
        FolderOf(path) / TemporaryWideName(path.filename().wstring(), GetCurrentProcessId());
    // CREATE_NEW fails if the name exists, so the bytes cannot go into something already there.
    // Sharing is 0, so no one else opens the temporary while it is being filled.
    const HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return Failure(GetLastError());
    std::size_t total = 0;
    DWORD error = 0;
    for (std::string_view bytes : pieces) {
        total += bytes.size();
        while (!error && !bytes.empty()) {
            DWORD written = 0;
            // WriteFile counts in a DWORD, which a large piece could exceed, so at most 1 << 20
            // bytes go at once: a piece of 3 << 20 bytes takes at least three calls. Whatever a
            // call leaves unwritten is offered again.
            const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
            // A call that succeeds with nothing written would keep the loop turning forever, so it
            // is taken as a full disk.
            if (!WriteFile(h, bytes.data(), chunk, &written, nullptr))
                error = GetLastError();
            else if (written == 0)
                error = ERROR_DISK_FULL;
            bytes.remove_prefix(written);
        }
    }
    // Has to come before the move, so that the target's name does not come to stand for content
    // that is not yet on the disk.
    if (!error && durability == Durability::Flushed && !FlushFileBuffers(h))
        error = GetLastError();
    LARGE_INTEGER size;
    // The size the system reports is held against the sum of the pieces; a difference stops the
    // replacement even though no call failed.
    const bool shortFile = !error && GetFileSizeEx(h, &size)
                           && static_cast<unsigned long long>(size.QuadPart) != total;
    // The handle must be closed before the move, since it was opened without sharing. Its error
    // counts only if nothing failed earlier, so the first cause is the one reported.
    if (!CloseHandle(h) && !error)
        error = GetLastError();
    WholeFileResult result{true, 0, {}};
    // The order matters: the move is the last step and is reached only when writing, size and
    // target are all in order. The target is looked at again because it may have changed during
    // the writing.
    if (error)
        result = Failure(error);
    else if (shortFile)
        result = Refusal(kReasonShort);
    else if (EntryAt(path) == Entry::Other)
        result = Refusal(kReasonNotRegular);
    else if (!MoveFileExW(temp.c_str(), path.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        result = Failure(GetLastError());
    // A failed write takes its own temporary away and leaves the target as it was. Clearing what
    // others left waits for a success.
    if (!result.ok)
        DeleteFileW(temp.c_str());
    else
        RemoveStaleTemporaries(FolderOf(path));
    return result;
}

} // namespace

// Makes the writer's checks without writing, and an empty text means none of them objects. The
// state can change afterwards, so WriteHere checks again and its result is the one that counts.
std::string WholeFileRefusal(const std::filesystem::path& path, FileKind kind)
{
    bool missing = false;
    // For a file the user named, a folder that does not exist gets its own plain reason; otherwise
    // the general one covers it.
    if (!IsPlainFolder(FolderOf(path), &missing))
        return kind == FileKind::Own || !missing ? kReasonFolder : WriteErrorReason(ENOENT);
    if (EntryAt(path) == Entry::Other)
        return kReasonNotRegular;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (kind == FileKind::UserNamed && attributes != INVALID_FILE_ATTRIBUTES
        && (attributes & FILE_ATTRIBUTE_READONLY))
        return kReasonReadOnly;
    return {};
}

std::filesystem::path MakeTemporaryFolder(const std::filesystem::path& beside, std::string* reason)
{
    // Starting from "already exists" lets the loop run at all. It goes on for that error alone,
    // each time with a new serial, and gives up after 16 tries.
    DWORD error = ERROR_ALREADY_EXISTS;
    for (int attempt = 0; attempt < 16 && error == ERROR_ALREADY_EXISTS; ++attempt) {
        const std::filesystem::path folder =
            FolderOf(beside)
            / TemporaryWideName(beside.filename().wstring(), GetCurrentProcessId());
        if (CreateDirectoryW(folder.c_str(), nullptr))
            return folder;
        error = GetLastError();
    }
    // The reason is optional and is written on failure only. The empty path returned then must not
    // be used as a folder.
    if (reason)
        *reason = WindowsReason(error);
    return {};
}

// RemoveDirectoryW takes empty folders alone, so if a subfolder or link was left inside, the
// folder stays.
void RemoveTemporaryFolder(const std::filesystem::path& folder)
{
    RemoveFilesIn(folder);
    RemoveDirectoryW(folder.c_str());
}

int RemoveStaleTemporaries(const std::filesystem::path& folder)
{
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder / L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    int removed = 0;
    do {
        const unsigned long pid = TemporaryFileProcess(AsciiTail(found.cFileName));
        // This process's own temporaries are spared because another thread may still be filling
        // them. If a new process has been given an ended writer's id, the leftover stays until a
        // later call finds that one ended too.
        if (!pid || pid == GetCurrentProcessId() || IsRunning(pid)
            || (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        const std::filesystem::path entry = folder / found.cFileName;
        bool gone = false;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            RemoveFilesIn(entry);
            gone = RemoveDirectoryW(entry.c_str());
        } else {
            gone = DeleteFileW(entry.c_str());
        }
        // Counted and logged only when really deleted; an entry still in use is passed over
        // without an error.
        if (gone) {
            ++removed;
            LogFileDecision(FileLogLevel::Change,
                            "removed what an ended writer left: " + entry.string());
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return removed;
}

// True means that no file is left at the path, so a missing one is a success. A folder, a link or
// an entry that cannot be looked at is left and gives false.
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
    // Someone else may have removed the file since it was looked at, which is just as good.
    return DeleteFileW(path.c_str()) || IsMissingError(GetLastError());
}

OwnFileLock::~OwnFileLock() { Unlock(); }

// Lets go of any earlier lock first, so an object holds one at most, and after a failed call it
// holds none, not even the one it had before.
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
    // The open handle is the lock. Closing it, here or by the system when the process ends,
    // deletes the file and lets the next one in.
    m_handle = h;
    m_path = path;
    return Result::Held;
}

bool OwnFileLock::IsHeld() const { return m_handle != nullptr; }

// May be called again or without a lock: the handle is cleared, so it is not closed twice.
void OwnFileLock::Unlock()
{
    if (m_handle) {
        CloseHandle(static_cast<HANDLE>(m_handle));
        m_handle = nullptr;
    }
}

#else // POSIX

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The effective user is compared, the one whose rights the system applies to file access.
bool IsOwnRegular(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_uid == ::geteuid(); }

// An inode number is unique within one file system only, so the device has to match as well.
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
        // O_NOFOLLOW covers the last part of the path alone; links further up are still followed.
        m_fd = ::open(path.c_str(),
                      O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK | (own ? O_NOFOLLOW : 0));
        if (m_fd < 0) {
            m_error = errno;
            // Known as missing for ENOENT alone, which readers and the lock take as "nothing there
            // yet" and not as a refusal.
            m_missing = errno == ENOENT;
            return;
        }
        struct stat st;
        // Here m_error stays 0: a folder that is not open and has no error was turned down by this
        // check. FolderRefusal relies on that.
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
    // A copy would close the same descriptor a second time, by then perhaps another file's.
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    bool IsMissing() const { return m_missing; }
    int Error() const { return m_error; }
    int Fd() const { return m_fd; }

    // 0, ENOENT or another error number.
    int Stat(const std::string& name, struct stat* st) const
    {
        return ::fstatat(m_fd, name.c_str(), st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
    }

private:
    int m_fd = -1;
    int m_error = 0;
    bool m_missing = false;
};

// Owns one descriptor and closes it on every early return of the functions below. A negative
// number, as from a failed open, is held without being closed.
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
    // Hands the descriptor to the caller, who must close it; the destructor then finds -1 and does
    // nothing.
    int Release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// 0 when every byte went, else the error number (ENOSPC for a write that stopped short).
int WriteAll(int fd, std::string_view bytes)
{
    // A write may take part of the bytes: of 10 with 4 taken, the other 6 are offered again. An
    // interrupted call is repeated with the same bytes, and a result of 0 ends the loop, which
    // would otherwise not move on.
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

namespace {

// Reads what `fd` holds, at most `maxBytes`.
FileRead ReadAll(int fd, std::size_t maxBytes)
{
    std::string bytes;
    char buffer[16384];
    while (bytes.size() <= maxBytes) {
        // Callers have compared the size already, but the file can grow since. One byte past the
        // limit is asked for to notice that: with a limit of 20000, after 16384 bytes the next
        // read wants up to 3617, and a total of 20001 is refused.
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, maxBytes + 1 - bytes.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return ReadRefusal(FileReadStatus::Failed, ReadErrorReason(errno));
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    if (bytes.size() > maxBytes)
        return TooLarge(maxBytes);
    return {FileReadStatus::Ok, std::move(bytes), {}};
}

// ENOTDIR counts as missing too: where a part of the path is a file, nothing can lie below it. Any
// other error is a failed read.
FileRead OpenFailure(int error)
{
    return error == ENOENT || error == ENOTDIR
               ? ReadRefusal(FileReadStatus::Missing, kReadMissing)
               : ReadRefusal(FileReadStatus::Failed, ReadErrorReason(error));
}

// Opens the folder, looks at the entry, opens it, and then makes sure that both were the same
// file. The names are resolved within the held folder, so moving the path in between does not lead
// elsewhere.
FileRead ReadOwn(const std::filesystem::path& path, std::size_t maxBytes)
{
    const Folder folder(FolderOf(path));
    if (!folder.IsOpen())
        return folder.IsMissing() ? ReadRefusal(FileReadStatus::Missing, kReadMissing)
                                  : ReadRefusal(FileReadStatus::Refused, kReadFolder);
    const std::string name = path.filename().string();
    struct stat before;
    if (const int error = folder.Stat(name, &before))
        return OpenFailure(error);
    // Looked at before it is opened: opening a device or a pipe can have effects of its own.
    if (S_ISLNK(before.st_mode))
        return ReadRefusal(FileReadStatus::Refused, kReadLink);
    if (!S_ISREG(before.st_mode))
        return ReadRefusal(FileReadStatus::Refused, kReadNotRegular);
    if (before.st_uid != ::geteuid())
        return ReadRefusal(FileReadStatus::Refused, kReadOthers);
    // Spares opening a file that is over the limit anyway; ReadAll holds to the limit again for
    // one that grows.
    if (static_cast<std::uintmax_t>(before.st_size) > maxBytes)
        return TooLarge(maxBytes);
    // The entry may have been swapped since it was looked at: O_NOFOLLOW makes the open fail on a
    // link, and O_NONBLOCK keeps it from waiting on a pipe.
    const Descriptor fd(::openat(folder.Fd(), name.c_str(),
                                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.Get() < 0)
        return OpenFailure(errno);
    struct stat st;
    // Judged on the open descriptor, which can no longer be exchanged: type, owner, device and
    // inode must all fit what was seen before.
    if (::fstat(fd.Get(), &st) != 0 || !IsOwnRegular(st) || !SameFile(st, before))
        return ReadRefusal(FileReadStatus::Refused, kReadNotRegular);
    return ReadAll(fd.Get(), maxBytes);
}

// Follows links, and asks neither for the owner nor about the folder, since the user chose the
// path; only a regular file is read.
FileRead ReadUserNamed(const std::filesystem::path& path, std::size_t maxBytes)
{
    // Where the links lead, looked at before it is opened: opening a device or a pipe can have
    // effects of its own.
    struct stat before;
    if (::stat(path.c_str(), &before) != 0)
        return OpenFailure(errno);
    if (!S_ISREG(before.st_mode))
        return ReadRefusal(FileReadStatus::Refused, kReadNotRegular);
    if (static_cast<std::uintmax_t>(before.st_size) > maxBytes)
        return TooLarge(maxBytes);
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.Get() < 0)
        return OpenFailure(errno);
    // The same file that was looked at, not one put in its place in between.
    struct stat st;
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || !SameFile(st, before))
        return ReadRefusal(FileReadStatus::Refused, kReadNotRegular);
    return ReadAll(fd.Get(), maxBytes);
}

// The file that the links at `path` lead to, the folders on the way as they are; `path` itself
// when it is no link. A chain too long is left as the link it ends on, which the writer refuses.
std::filesystem::path LinkTarget(const std::filesystem::path& path)
{
    std::filesystem::path target = path;
    // The count ends the walk when links lead in a circle.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st;
        // A name that does not exist ends the walk as well, so a link to a missing file gives the
        // path where a write would create it.
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        std::error_code ec;
        const std::filesystem::path to = std::filesystem::read_symlink(target, ec);
        if (ec)
            break;
        // A relative link is read from the folder of the link: "/a/l" holding "../b/f" becomes
        // "/a/../b/f". The ".." is left in, as cutting it out of the text would go wrong where "a"
        // is itself a link.
        target = to.is_absolute() ? to : FolderOf(target) / to;
    }
    return target;
}

bool IsRunning(unsigned long pid)
{
    // A larger number could turn negative in the cast, and kill takes negative numbers as process
    // groups. Zero has a special meaning as well and must be kept out by the caller.
    if (pid > static_cast<unsigned long>(std::numeric_limits<pid_t>::max()))
        return false;
    // Signal 0 is not delivered and only tests whether the process exists. EPERM means that it
    // does, under another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// The plain files of ours in a temporary folder of ours, then the folder.
bool RemoveTemporaryFolderAt(int parent, const std::string& name)
{
    // With O_NOFOLLOW a link under this name is not entered, so nothing in the folder it points to
    // is deleted.
    const int raw = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (raw < 0)
        return false;
    // After success the stream owns the descriptor and closedir closes it, so it is closed by hand
    // only when this fails. Until then `raw` still serves to name the entries.
    DIR* dir = ::fdopendir(raw);
    if (!dir) {
        ::close(raw);
        return false;
    }
    while (const dirent* entry = ::readdir(dir)) {
        struct stat st;
        // Subfolders, links and other users' files are passed over, "." and ".." among them.
        if (::fstatat(raw, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && IsOwnRegular(st))
            ::unlinkat(raw, entry->d_name, 0);
    }
    ::closedir(dir);
    // Works on an empty folder alone: if something was passed over above, the folder stays and the
    // result is false.
    return ::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0;
}

FileRead ReadHere(const std::filesystem::path& path, std::size_t maxBytes, FileKind kind)
{
    return kind == FileKind::Own ? ReadOwn(path, maxBytes) : ReadUserNamed(path, maxBytes);
}

} // namespace

std::filesystem::path MakeTemporaryFolder(const std::filesystem::path& beside, std::string* reason)
{
    const std::string name = beside.filename().string();
    // Set so that the loop starts; it repeats for this error alone, with a new serial each time.
    int error = EEXIST;
    for (int attempt = 0; attempt < 16 && error == EEXIST; ++attempt) {
        const std::filesystem::path folder =
            FolderOf(beside)
            / TemporaryFileName(name, static_cast<unsigned long>(::getpid()), g_temporarySerial++);
        // Mode 0700 keeps other users out of the folder from the moment it exists.
        if (::mkdir(folder.c_str(), 0700) == 0)
            return folder;
        error = errno;
    }
    if (reason)
        *reason = WriteErrorReason(error);
    return {};
}

void RemoveTemporaryFolder(const std::filesystem::path& path)
{
    // Opened without the owner rule, because the folder may stand beside a file the user picked,
    // in a place shared with others.
    const Folder parent(FolderOf(path), false);
    if (parent.IsOpen())
        RemoveTemporaryFolderAt(parent.Fd(), path.filename().string());
}

int RemoveStaleTemporaries(const std::filesystem::path& path)
{
    const Folder folder(path, false);
    if (!folder.IsOpen())
        return 0;
    // fdopendir takes over the descriptor it gets, so it is given a duplicate; `folder` keeps its
    // own for the deletions after the stream is closed.
    const int raw = ::dup(folder.Fd());
    DIR* dir = raw < 0 ? nullptr : ::fdopendir(raw);
    if (!dir) {
        if (raw >= 0)
            ::close(raw);
        return 0;
    }
    // Names are gathered first and deleted after the listing, so that the folder does not change
    // under readdir.
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir)) {
        const unsigned long pid = TemporaryFileProcess(entry->d_name);
        // Zero means another kind of name. Temporaries of this very process are spared, since
        // another thread may be at work on them.
        if (pid && pid != static_cast<unsigned long>(::getpid()) && !IsRunning(pid))
            stale.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    int removed = 0;
    for (const std::string& name : stale) {
        struct stat st;
        // In a shared folder a matching name may belong to someone else; that entry is left.
        if (folder.Stat(name, &st) != 0 || st.st_uid != ::geteuid())
            continue;
        bool gone = false;
        if (S_ISREG(st.st_mode))
            gone = ::unlinkat(folder.Fd(), name.c_str(), 0) == 0;
        else if (S_ISDIR(st.st_mode))
            gone = RemoveTemporaryFolderAt(folder.Fd(), name);
        if (gone) {
            ++removed;
            LogFileDecision(FileLogLevel::Change,
                            "removed what an ended writer left: " + (path / name).string());
        }
    }
    return removed;
}

namespace {

// Null when the entry `name` of `folder` may be replaced (a regular file of the user's, or none);
// `mode` then holds the permissions to keep.
const char* EntryRefusal(const Folder& folder, const std::string& name, bool own, mode_t* mode,
                         bool* existed)
{
    struct stat st;
    // `mode` is written only together with `existed` set to true, so a caller must look at
    // `existed` before using it.
    const int error = folder.Stat(name, &st);
    *existed = false;
    if (error == ENOENT)
        return nullptr;
    // An entry that cannot be looked at is refused, not taken for a free name.
    if (error != 0)
        return kReasonNotRegular;
    if (S_ISLNK(st.st_mode))
        return kReasonLink;
    if (!S_ISREG(st.st_mode))
        return kReasonNotRegular;
    if (st.st_uid != ::geteuid())
        return kReasonOthers;
    // Made read-only by the user: kept, as editors keep it (a rename would not ask).
    if (!own && !(st.st_mode & S_IWUSR))
        return kReasonReadOnly;
    *existed = true;
    *mode = st.st_mode & 07777;
    return nullptr;
}

// The folder of a write and the name in it, or the reason there is none.
WholeFileResult FolderRefusal(const Folder& folder, bool own)
{
    // The system's own error goes out only for a file the user named. No error number means that
    // the Folder check turned it down; that case, ELOOP and every failure for our own files get
    // the one fixed reason.
    return folder.Error() && folder.Error() != ELOOP && !own
               ? WholeFileResult{false, folder.Error(), WriteErrorReason(folder.Error())}
               : Refusal(kReasonFolder);
}

} // namespace

// Goes through the writer's checks up to the point where it would create its temporary, and
// changes nothing. Empty means no objection at this moment; WriteHere still decides for itself.
std::string WholeFileRefusal(const std::filesystem::path& path, FileKind kind)
{
    const bool own = kind == FileKind::Own;
    const std::filesystem::path target = own ? path : LinkTarget(path);
    const Folder folder(FolderOf(target), own);
    if (!folder.IsOpen())
        return FolderRefusal(folder, own).reason;
    const std::string name = target.filename().string();
    // A path that ends in a slash has an empty last part, and "." and ".." name folders; none of
    // them can be replaced by a file.
    if (name.empty() || name == "." || name == "..")
        return kReasonNotRegular;
    mode_t mode = 0;
    bool existed = false;
    const char* why = EntryRefusal(folder, name, own, &mode, &existed);
    // A null pointer must not be turned into a string, hence the explicit empty one.
    return why ? why : std::string();
}

namespace {

WholeFileResult WriteHere(const std::filesystem::path& path,
                          std::span<const std::string_view> pieces, WholeFileFolder where,
                          Durability durability)
{
    const bool own = where == WholeFileFolder::Own;
    // A file the user names is replaced where its links lead; a link of ours is refused below.
    const std::filesystem::path target = own ? path : LinkTarget(path);
    // Held open up to the end, so the temporary, the checks and the rename all act in the same
    // folder.
    const Folder folder(FolderOf(target), own);
    if (!folder.IsOpen())
        return FolderRefusal(folder, own);
    const std::string name = target.filename().string();
    if (name.empty() || name == "." || name == "..")
        return Refusal(kReasonNotRegular);
    // Null when the entry may be replaced; `mode` then holds the permissions to keep.
    mode_t mode = 0;
    bool existed = false;
    // Run before the writing and again before the rename. The permissions set below come from the
    // first run, as the second follows after the temporary is closed.
    auto refusal = [&] { return EntryRefusal(folder, name, own, &mode, &existed); };
    if (const char* why = refusal())
        return Refusal(why);

    std::string temp;
    int raw = -1;
    // Only a name already taken leads to another try, with a new serial; any other error ends the
    // write at once, with nothing to clear away.
    for (int attempt = 0; attempt < 16 && raw < 0; ++attempt) {
        temp = TemporaryFileName(name, static_cast<unsigned long>(::getpid()), g_temporarySerial++);
        // O_EXCL refuses an existing entry, so the bytes go into a file made here. Our own files
        // start at 0600; a file the user names starts at 0666 less the umask, as programs usually
        // create files.
        raw = ::openat(folder.Fd(), temp.c_str(),
                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, own ? 0600 : 0666);
        if (raw < 0 && errno != EEXIST)
            return {false, errno, WriteErrorReason(errno)};
    }
    if (raw < 0)
        return {false, EEXIST, WriteErrorReason(EEXIST)};
    Descriptor fd(raw);
    int error = 0;
    std::size_t total = 0;
    for (const std::string_view bytes : pieces) {
        total += bytes.size();
        if (!error)
            error = WriteAll(fd.Get(), bytes);
    }
    // The content is flushed before the rename, so that after a crash the name does not stand for
    // bytes that did not reach the disk.
    if (!error && durability == Durability::Flushed && ::fsync(fd.Get()) != 0)
        error = errno;
    bool shortFile = false;
    if (!error) {
        // A file system may take the bytes and drop them at the flush; the size tells.
        struct stat written;
        if (::fstat(fd.Get(), &written) != 0)
            error = errno;
        else
            shortFile = static_cast<std::uintmax_t>(written.st_size) != total;
    }
    // Set before the rename, so the new content does not first appear under the target's name with
    // the temporary's permissions. A file that did not exist keeps those it was created with.
    if (!error && !shortFile && existed)
        ::fchmod(fd.Get(), mode);
    // Some file systems report a failed write only at the close, so its result counts. Release
    // comes first, so that the destructor does not close the number again.
    if (::close(fd.Release()) != 0 && !error)
        error = errno;
    WholeFileResult result{true, 0, {}};
    // The first cause found is reported, and the rename is reached only when nothing speaks
    // against it.
    if (error)
        result = {false, error, WriteErrorReason(error)};
    else if (shortFile)
        result = Refusal(kReasonShort);
    // Looked at again at the last moment: the rename replaces whatever stands there.
    else if (const char* why = refusal())
        result = Refusal(why);
    else if (::renameat(folder.Fd(), temp.c_str(), folder.Fd(), name.c_str()) != 0)
        result = {false, errno, WriteErrorReason(errno)};
    // The target is still untouched on this path, so taking the temporary away restores the folder
    // as it was.
    if (!result.ok) {
        ::unlinkat(folder.Fd(), temp.c_str(), 0);
        return result;
    }
    if (durability == Durability::Flushed)
        ::fsync(folder.Fd()); // the rename itself on the disk, where the file system allows it
    // Each successful write tidies its folder; this write's own temporary is gone by now, as it
    // took the target's name.
    RemoveStaleTemporaries(FolderOf(target));
    return result;
}

} // namespace

// True means that no such file is left, and a missing folder counts as that. A link, a folder or
// another user's file is not touched and gives false.
bool RemoveOwnFile(const std::filesystem::path& path)
{
    const Folder folder(FolderOf(path));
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

OwnFileLock::Result OwnFileLock::TryLock(const std::filesystem::path& path)
{
    // Done first, so that a failed call leaves the object without a lock, even if it held one
    // before.
    Unlock();
    const Folder folder(FolderOf(path));
    if (!folder.IsOpen())
        return folder.IsMissing() ? Result::FolderMissing : Result::Refused;
    const std::string name = path.filename().string();
    struct stat before;
    // Kept for later: ENOENT here says that the open below creates the file, and that decides
    // between results further down.
    const int error = folder.Stat(name, &before);
    if ((error == 0 && !IsOwnRegular(before)) || (error != 0 && error != ENOENT))
        return Result::Refused;
    // Created without O_EXCL, since rivals are meant to open the same file and let flock choose
    // between them. The Descriptor closes it on each return before the lock is held.
    Descriptor fd(::openat(folder.Fd(), name.c_str(),
                           O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                           0600));
    // With no file there, EACCES means that the folder does not let one be created, hence
    // Unwritable; on an existing file it is a refusal.
    if (fd.Get() < 0)
        return errno == EROFS || (errno == EACCES && error == ENOENT) ? Result::Unwritable
                                                                      : Result::Refused;
    struct stat st;
    if (::fstat(fd.Get(), &st) != 0 || !IsOwnRegular(st))
        return Result::Refused;
    // The file seen before has been replaced in the meantime, as happens when a holder lets go and
    // another one starts. Busy tells the caller that a later try may succeed.
    if (error == 0 && !SameFile(st, before))
        return Result::Busy;
    // LOCK_NB answers at once instead of waiting. The lock belongs to this opening of the file, so
    // a second object in the same process finds it busy too.
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? Result::Busy : Result::Refused;
    // A holder letting go removes the file before it closes it; a lock taken on a file no longer
    // in the folder guards nothing.
    struct stat now;
    // Say A holds inode 5 and B has opened it: A removes the file and closes it, B then gets the
    // lock on 5, while C creates inode 6 and locks that. Without this check both would count as
    // holders.
    if (folder.Stat(name, &now) != 0 || !SameFile(now, st))
        return Result::Busy;
    // From here the object owns the descriptor, and keeping it open keeps the lock. The path is
    // stored because Unlock needs it to remove the file.
    m_fd = fd.Release();
    m_path = path;
    return Result::Held;
}

bool OwnFileLock::IsHeld() const { return m_fd >= 0; }

void OwnFileLock::Unlock()
{
    // Makes a second call, or one without a lock, do nothing.
    if (m_fd < 0)
        return;
    // Removed while still held, so no one takes a lock on it that the next holder cannot see.
    const Folder folder(FolderOf(m_path));
    const std::string name = m_path.filename().string();
    // The name is removed only if it still stands for the locked file, so a different file put
    // there stays. If the folder cannot be opened, the file remains but the close still gives up
    // the lock.
    struct stat mine, st;
    if (folder.IsOpen() && ::fstat(m_fd, &mine) == 0 && folder.Stat(name, &st) == 0
        && SameFile(st, mine))
        ::unlinkat(folder.Fd(), name.c_str(), 0);
    ::close(m_fd);
    m_fd = -1;
}

#endif
