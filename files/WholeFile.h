#pragma once

#include <QByteArray>
#include <QString>

#include "files/OwnFile.h"

// The windows' side of WriteFileWhole (files/OwnFile.h), the one way a file is written whole:
// the bytes reach the file's place only complete and on the disk, and only over a regular file
// of the user's. Empty text on success, else the reason for a message ("磁盘空间不足",
// "目标不是普通文件（设备、管道或文件夹）"). Does not wait for anything but the disk: call it
// off the window's thread.
QString WriteWhole(const QString& path, const QByteArray& bytes,
                   WholeFileFolder folder = WholeFileFolder::Own);
