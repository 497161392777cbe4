/*
 * Adapts the Qt types used by the windows to the standard-library file functions and routes the
 * file rules' messages into a Qt logging category.
 */
#include "files/WholeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

#include "files/DataFolder.h"

namespace {

// The threshold is info, so refusals, logged as debug, stay silent until logging rules enable
// them.
Q_LOGGING_CATEGORY(lcFiles, "vescat.files", QtInfoMsg)

void LogToCategory(FileLogLevel level, std::string_view message)
{
    const QString text = QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
    if (level == FileLogLevel::Refusal)
        qCDebug(lcFiles).noquote() << text;
    else
        qCInfo(lcFiles).noquote() << text;
}

} // namespace

void InstallFileLogging() { SetFileLogSink(LogToCategory); }

QString WriteWhole(const QString& path, const QByteArray& bytes, WholeFileFolder folder)
{
    const WholeFileResult result = WriteFileWhole(
        QFileInfo(path).filesystemFilePath(),
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), folder);
    return result.ok ? QString() : QString::fromStdString(result.reason);
}

FileRead ReadBounded(const QString& path, qint64 maxBytes, FileKind kind)
{
    // A negative bound becomes 0; cast directly, -1 would turn into the largest size_t and lift
    // the limit.
    return ReadFileBounded(QFileInfo(path).filesystemFilePath(),
                           static_cast<std::size_t>(std::max<qint64>(maxBytes, 0)), kind);
}

QString DataFolderPath()
{
    const std::filesystem::path folder = DataFolder(
        QStandardPaths::isTestModeEnabled() ? DataFolderMode::Test : DataFolderMode::Normal);
    // Qt paths use forward slashes, so Windows backslashes are converted.
    return QDir::fromNativeSeparators(QString::fromStdU16String(folder.u16string()));
}
