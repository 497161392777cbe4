#pragma once

#include <QByteArray>
#include <QString>

#include "files/SafeFile.h"

// The windows' side of the file rules (files/SafeFile.h).

// WriteFileWhole for a QString path, the one way a file is written whole: the bytes reach the
// file's place only complete and on the disk, and only where the rules allow. Empty text on
// success, else the reason for a message ("磁盘空间不足", "目标不是普通文件（设备、管道或文件夹）",
// "文件为只读"). Does not wait for anything but the disk: call it off the window's thread.
QString WriteWhole(const QString& path, const QByteArray& bytes,
                   WholeFileFolder folder = WholeFileFolder::Own);

// ReadFileBounded for a QString path. Blocks on the disk: call it off the window's thread.
FileRead ReadBounded(const QString& path, qint64 maxBytes, FileKind kind);

// The program's data folder (files/DataFolder.h), in Qt's test mode where a test has set it.
QString DataFolderPath();

// Sends what the file rules refuse or clear away to the logging category vescat.files: refusals
// as debug messages, removals and copies set aside as information. Called once at the start.
void InstallFileLogging();
