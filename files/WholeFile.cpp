#include "files/WholeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "files/DataFolder.h"

QString WriteWhole(const QString& path, const QByteArray& bytes, WholeFileFolder folder)
{
    const WholeFileResult result = WriteFileWhole(
        QFileInfo(path).filesystemFilePath(),
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), folder);
    return result.ok ? QString() : QString::fromStdString(result.reason);
}

FileRead ReadBounded(const QString& path, qint64 maxBytes, FileKind kind)
{
    return ReadFileBounded(QFileInfo(path).filesystemFilePath(),
                           static_cast<std::size_t>(std::max<qint64>(maxBytes, 0)), kind);
}

QString DataFolderPath()
{
    const std::filesystem::path folder = DataFolder(
        QStandardPaths::isTestModeEnabled() ? DataFolderMode::Test : DataFolderMode::Normal);
    return QDir::fromNativeSeparators(QString::fromStdU16String(folder.u16string()));
}
