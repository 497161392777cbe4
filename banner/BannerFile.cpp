#include "banner/BannerFile.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Our writer never goes beyond a few hundred KiB (the reply is capped); anything far larger is
// not ours and is not read into memory.
constexpr qint64 kMaxCacheFileBytes = 1024 * 1024;

} // namespace

QString BannerCacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/Orvane");
}

QString BannerCachePath(const QString& folder)
{
    return folder + QStringLiteral("/Vescat_BANNER.DAT");
}

QString BannerCacheLockPath(const QString& path)
{
    return path + QStringLiteral(".lock");
}

bool PathExists(const QString& path)
{
    return QFileInfo::exists(path);
}

CacheRead ReadCacheText(const QString& path)
{
    QLockFile lock(BannerCacheLockPath(path));
    if (!lock.tryLock(0))
        return {lock.error() == QLockFile::LockFailedError ? CacheState::Busy : CacheState::Absent, {}};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxCacheFileBytes)
        return {};
    const QByteArray bytes = file.read(kMaxCacheFileBytes + 1);
    if (bytes.size() > kMaxCacheFileBytes)
        return {};
    std::optional<std::u16string> text =
        DecodeCacheText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!text)
        return {};
    return {CacheState::Read, std::move(*text)};
}

bool WriteCacheText(const std::u16string& text, const QString& path)
{
    QLockFile lock(BannerCacheLockPath(path));
    if (!lock.tryLock(0))
        return false;
    const std::string bytes = EncodeCacheText(text);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
