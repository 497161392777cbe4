#include "banner/BannerFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>

#include "files/SafeFile.h"
#include "files/WholeFile.h"

namespace {

// Our writer never goes beyond a few hundred KiB (the reply is capped); anything far larger is
// not ours and is not read into memory.
constexpr std::size_t kMaxCacheFileBytes = 1024 * 1024;
constexpr std::size_t kMaxMarkBytes = 256;

std::filesystem::path NativePath(const QString& path)
{
    return QFileInfo(path).filesystemFilePath();
}

QByteArray BodyDigest(const std::u16string& body)
{
    const QByteArray units(reinterpret_cast<const char*>(body.data()),
                           static_cast<qsizetype>(body.size() * sizeof(char16_t)));
    return QCryptographicHash::hash(units, QCryptographicHash::Sha256).toHex();
}

} // namespace

QString BannerCacheFolder() { return DataFolderPath(); }

QString BannerCachePath(const QString& folder)
{
    return folder + QStringLiteral("/Vescat_BANNER.DAT");
}

QString BannerCacheLockPath(const QString& path) { return path + QStringLiteral(".lock"); }

bool PathExists(const QString& path) { return QFileInfo::exists(path); }

CacheRead ReadCacheText(const QString& path)
{
    OwnFileLock lock;
    switch (lock.TryLock(NativePath(BannerCacheLockPath(path)))) {
    case OwnFileLock::Result::Held:
    // A read-only folder: no one of ours writes the cache there, so it is read as it is.
    case OwnFileLock::Result::Unwritable:
        break;
    case OwnFileLock::Result::FolderMissing:
        return {CacheState::Absent, {}};
    // A lock file that is not ours keeps both halves away, as a held one does.
    case OwnFileLock::Result::Busy:
    case OwnFileLock::Result::Refused:
        return {CacheState::Busy, {}};
    }
    const OwnFileRead file = ReadOwnFile(NativePath(path), kMaxCacheFileBytes);
    if (file.status != OwnFileStatus::Ok)
        return {};
    std::optional<std::u16string> text = DecodeCacheText(file.bytes);
    if (!text)
        return {};
    return {CacheState::Read, std::move(*text)};
}

bool WriteCacheText(const std::u16string& text, const QString& path)
{
    OwnFileLock lock;
    if (lock.TryLock(NativePath(BannerCacheLockPath(path))) != OwnFileLock::Result::Held)
        return false;
    return ReplaceOwnFile(NativePath(path), EncodeCacheText(text));
}

QString BannerLayoutMarkPath(const QString& path) { return path + QStringLiteral(".layout"); }

std::string BannerBodyDigest(const std::u16string& body) { return BodyDigest(body).toStdString(); }

LayoutMark ReadBannerLayoutMark(const QString& path)
{
    const OwnFileRead mark = ReadOwnFile(NativePath(BannerLayoutMarkPath(path)), kMaxMarkBytes);
    return mark.status == OwnFileStatus::Ok ? ParseLayoutMark(mark.bytes) : LayoutMark{};
}

QString WriteBannerLayoutMark(const QString& path, const LayoutMark& mark)
{
    const QString markPath = BannerLayoutMarkPath(path);
    const std::string text = FormatLayoutMark(mark);
    // Not flushed: the mark has to outlive a crash of the program, not of the machine, and the
    // window does not wait for the disk.
    WholeFileResult written =
        WriteFileWhole(NativePath(markPath), text, WholeFileFolder::Own, Durability::Unflushed);
    if (!written.ok && written.error == 0 && !RemoveOwnFile(NativePath(markPath))) {
        // Not ours, or not a file: the name is ours, so whatever stands there goes (a link is
        // removed itself, never what it points to; a folder only when it is empty).
        QFileInfo entry(markPath);
        if (entry.isDir() && !entry.isSymLink())
            QDir().rmdir(markPath);
        else
            QFile::remove(markPath);
        written =
            WriteFileWhole(NativePath(markPath), text, WholeFileFolder::Own, Durability::Unflushed);
    }
    return written.ok ? QString() : QString::fromStdString(written.reason);
}

void ClearBannerLayoutMark(const QString& path)
{
    RemoveOwnFile(NativePath(BannerLayoutMarkPath(path)));
}

bool IsBannerLayoutMarked(const QString& path, const std::u16string& body)
{
    const LayoutMark mark = ReadBannerLayoutMark(path);
    return mark.state != LayoutMarkState::None && mark.digest == BannerBodyDigest(body);
}

bool MarkBannerLayout(const QString& path, const std::u16string& body)
{
    return WriteBannerLayoutMark(path, {LayoutMarkState::Laying, BannerBodyDigest(body), 0, 0})
        .isEmpty();
}
