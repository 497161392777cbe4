#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "list/EquipmentList.h"
#include "list/ListText.h"

// A list file of either format, read and its header found; the one way the window and the
// command line open and save a list.

enum class ListFormat { Csv, Xlsx };

struct OpenedList
{
    bool ok = false; // the file was read; the header may still need mapping by hand
    ListFormat format = ListFormat::Csv;
    ListTable table;
    ListHeader header;
    ListEncoding encoding = ListEncoding::Utf8; // CSV
    char16_t separator = u',';                  // CSV
    std::u16string sheet;                       // XLSX
    std::vector<std::u16string> unkept;         // XLSX: what writing back would drop
    std::u16string error;
};

// The format is the content's: a ZIP file is read as XLSX, text as CSV; an old binary XLS or a
// file of another kind is refused with its reason.
OpenedList OpenList(const std::filesystem::path& path, std::u16string_view sheet = {},
                    const ListLimits& limits = {});

// The format a file name asks for: .xlsx as XLSX, anything else CSV.
ListFormat FormatOfName(const std::filesystem::path& path);

// Writes the list with its results in `format`. Empty on success, otherwise why nothing was
// written (an earlier file is then as it was).
std::u16string SaveList(const std::filesystem::path& path, ListFormat format,
                        const EquipmentList& list, const ClassifiedList& classified);
