#include "media/OwnMediaStore.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>

#include "files/SafeFile.h"
#include "files/SetAside.h"
#include "files/WholeFile.h"
#include "platform/Text.h"

namespace {

// The path in the system's own form: UTF-16 on Windows, where a narrow name would go through the
// ANSI code page and lose every character outside it.
std::filesystem::path FsPath(const QString& path) { return QFileInfo(path).filesystemFilePath(); }

QString Text(const std::u16string& s) { return Q(s); }

} // namespace

QString OwnMediaPath() { return DataFolderPath() + QStringLiteral("/Vescat_MEDIA.json"); }

OwnMediaLoad LoadOwnMediaFile(const QString& path)
{
    OwnMediaLoad load;
    const OwnFileRead file = ReadOwnFile(FsPath(path), kMaxOwnMediaFileBytes);
    if (file.status == OwnFileStatus::Missing)
        return load;
    if (file.status == OwnFileStatus::Refused) {
        // A link, a device, another user's file or one too large: not ours to move.
        // A file of ours that is only too large is set aside like a damaged one.
        const QFileInfo info(path);
        const bool tooLarge =
            info.isFile() && !info.isSymLink() && info.size() > qint64(kMaxOwnMediaFileBytes);
        if (!tooLarge) {
            load.message = QStringLiteral("自定义介质文件 %1 不是本用户的普通文件，未读取；"
                                          "仅使用内置介质表，修改也不会保存。")
                               .arg(QDir::toNativeSeparators(path));
            return load;
        }
    }
    QString why;
    if (file.status == OwnFileStatus::Ok) {
        const OwnMediaRead read = ReadOwnMedia(file.bytes);
        if (read.ok) {
            load.media = read.media;
            return load;
        }
        why = Text(read.fault);
    } else {
        why = QStringLiteral("文件过大");
    }
    const std::filesystem::path copy = SetAsideDamaged(FsPath(path));
    const QString aside = QString::fromStdU16String(copy.u16string());
    if (copy.empty())
        load.message = QStringLiteral("自定义介质文件无法读取（%1），也无法移到一旁。"
                                      "仅使用内置介质表。")
                           .arg(why);
    else
        load.message = QStringLiteral("自定义介质文件无法读取（%1），已原样移至 %2；"
                                      "现从空的自定义介质表开始，内置介质表不受影响。")
                           .arg(why, QDir::toNativeSeparators(aside));
    return load;
}

// Drops the reason for a refusal, so an empty result can mean no file, an unusable one or an empty
// list.
std::vector<OwnMedium> ReadOwnMediaFile(const QString& path)
{
    return ReadOwnMediaFileAt(FsPath(path)).media;
}

QString SaveOwnMediaFile(const QString& path, const std::vector<OwnMedium>& media)
{
    // The data folder may not exist before the first save.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const WholeFileResult r = WriteFileWhole(FsPath(path), WriteOwnMedia(media));
    return r ? QString() : QString::fromStdString(r.reason);
}

QString ExportOwnMediaFile(const QString& path, const std::vector<OwnMedium>& media)
{
    // No folder is made first, unlike in a save: the file goes into one the user chose.
    const WholeFileResult r =
        WriteFileWhole(FsPath(path), WriteOwnMedia(media), WholeFileFolder::Chosen);
    return r ? QString() : QString::fromStdString(r.reason);
}

OwnMediaImport ImportOwnMediaFile(const QString& path)
{
    OwnMediaImport in;
    // A file the user picked: read through links and wherever it lies, as editors do.
    const FileRead file = ReadFileBounded(FsPath(path), kMaxOwnMediaFileBytes, FileKind::UserNamed);
    if (!file) {
        in.message = QString::fromStdString(file.reason);
        return in;
    }
    const OwnMediaRead read = ReadOwnMedia(file.bytes);
    if (!read.ok) {
        in.message = Text(read.fault);
        return in;
    }
    in.ok = true;
    in.media = read.media;
    return in;
}
