#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "files/SafeFile.h"
#include "media/OwnMedia.h"

// The file of the user's own media: versioned UTF-8 JSON, read with Qt's JSON reader as the case
// file is, and written from the same table of keys. Needs Qt Core, not the widgets: the command
// line reads it too.

// The format name and the version this program writes and reads.
inline constexpr std::string_view kOwnMediaFormat = "vescat-own-media";
inline constexpr int kOwnMediaVersion = 1;

struct OwnMediaRead
{
    bool ok = false;
    std::vector<OwnMedium> media;
    // Why the text was refused: not UTF-8, not JSON, not our format, a newer version, an entry's
    // fault. Empty when ok.
    std::u16string fault;
};

// Reads the file's text. Either every entry is taken or none is: a file refused is set aside
// whole by its caller, never half read.
OwnMediaRead ReadOwnMedia(std::string_view utf8);

// The file's text: UTF-8 JSON, format name and version first, one entry a line.
std::string WriteOwnMedia(const std::vector<OwnMedium>& media);

// The file read for a reader that must not move it (the command line): a file that is missing
// gives no media and no fault; one refused (not a regular file of the user's, too large) or
// damaged gives no media and the reason.
struct OwnMediaFileRead
{
    bool found = false; // something is there
    std::vector<OwnMedium> media;
    std::u16string fault; // empty when read or missing
};
// The program's own kept file is read by the rules of our own files; a file the user names
// (`--media FILE`, 导入…) by the rules of files the user names (files/SafeFile.h).
OwnMediaFileRead ReadOwnMediaFileAt(const std::filesystem::path& path,
                                    FileKind kind = FileKind::Own);
