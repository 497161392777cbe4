#include "list/ListFile.h"

#include <cstdio>
#include <fstream>
#include <system_error>

#include "files/OwnFile.h"
#include "list/ListTable.h"
#include "list/ListText.h"

#ifndef _WIN32
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

ListFileRead ReadListFile(const std::filesystem::path& path, std::size_t maxBytes)
{
    ListFileRead r;
#ifdef _WIN32
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        r.error = u"不是普通文件，或无法打开";
        return r;
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        r.error = u"无法读取文件";
        return r;
    }
    if (size > maxBytes) {
        r.error = u"文件超过 " + LimitText(maxBytes) + u"，未读取";
        return r;
    }
    std::ifstream in(path, std::ios::binary);
    r.bytes.resize(static_cast<std::size_t>(size));
    if (!in.read(r.bytes.data(), static_cast<std::streamsize>(size))) {
        r.bytes.clear();
        r.error = u"无法读取文件";
        return r;
    }
#else
    // Non-blocking, so that opening a FIFO does not wait for a writer; it is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        r.error = u"无法打开文件：" + Utf8ToU16(std::strerror(errno));
        return r;
    }
    struct stat st
    {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        r.error = u"不是普通文件（管道、设备或文件夹），未读取";
        return r;
    }
    if (static_cast<std::size_t>(st.st_size) > maxBytes) {
        ::close(fd);
        r.error = u"文件超过 " + LimitText(maxBytes) + u"，未读取";
        return r;
    }
    r.bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < r.bytes.size()) {
        const ssize_t n = ::read(fd, r.bytes.data() + got, r.bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // A file that shrank while it was read is read as far as it went.
    r.bytes.resize(got);
#endif
    r.ok = true;
    return r;
}

std::u16string WriteListFile(const std::filesystem::path& path, std::string_view bytes)
{
    // Whole or not at all, flushed and size-checked, and only over a regular file of the user's.
    const WholeFileResult written = WriteFileWhole(path, bytes, WholeFileFolder::Chosen);
    return written.ok ? std::u16string() : Utf8ToU16(written.reason);
}
