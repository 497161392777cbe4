#pragma once

#include <QString>

#include <vector>

#include "media/OwnMediaFile.h"

// The user's own media on disk: one file in the program's data folder, read whole or set aside
// with a message, and written whole (flushed, then renamed over the old one), so a crash or a
// full disk never leaves half a list. Each call blocks on the file system: run it off the
// window's thread.

// "<local application data>/Orvane/Vescat_MEDIA.json" (Qt's test mode moves it under the test's
// home).
QString OwnMediaPath();

struct OwnMediaLoad
{
    std::vector<OwnMedium> media;
    // For the user when something was wrong: the file set aside and why, or not ours; empty when
    // the file was read or there was none.
    QString message;
};

// Reads the file. A file that cannot be taken whole (damaged, foreign, a newer version, too
// large) is renamed beside itself with ".damaged-<time>" and the list starts empty; something
// other than a regular file of the user's in its place is left alone.
OwnMediaLoad LoadOwnMediaFile(const QString& path);

// The media of the file for a reader that must not move it (an equipment list's): none when the
// file is missing or cannot be taken whole; the panel tells of that.
std::vector<OwnMedium> ReadOwnMediaFile(const QString& path);

// Writes the list whole; the reason in words when it could not.
QString SaveOwnMediaFile(const QString& path, const std::vector<OwnMedium>& media);

// An exported copy in a folder the user chose, written whole; the reason when it could not.
QString ExportOwnMediaFile(const QString& path, const std::vector<OwnMedium>& media);

// An imported file: its media, or the reason it was refused (nothing is set aside: the file is
// the user's own copy).
struct OwnMediaImport
{
    bool ok = false;
    std::vector<OwnMedium> media;
    QString message;
};
OwnMediaImport ImportOwnMediaFile(const QString& path);
