#include "files/WholeFile.h"

#include <QFileInfo>

QString WriteWhole(const QString& path, const QByteArray& bytes, WholeFileFolder folder)
{
    const WholeFileResult result = WriteFileWhole(
        QFileInfo(path).filesystemFilePath(),
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), folder);
    return result.ok ? QString() : QString::fromStdString(result.reason);
}
