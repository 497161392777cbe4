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
// The same, taking the list's rows (for a list that is not needed after).
std::u16string SaveList(const std::filesystem::path& path, ListFormat format, EquipmentList&& list,
                        const ClassifiedList& classified);

// The list classified and made as the CSV SaveList writes for it, in one pass: each row's line is
// made as soon as its vessel is classified, so that no row keeps its results (the command line,
// for a list written and then left).
struct ClassifiedCsv
{
    // The file's bytes are `pieces` one after another, views into `parts`.
    std::vector<std::string> parts;
    std::vector<std::string_view> pieces;
    std::size_t unclassified = 0;
    // Each row without a category, by its index among the data rows, in order, with why.
    std::vector<std::pair<std::size_t, std::u16string>> reasons;

    std::string Bytes() const;
};
ClassifiedCsv ClassifyToCsv(const EquipmentList& list, Regulation regulation);

// What writing the list back over its file would not keep (other sheets, formulas, a CSV's
// encoding or separator), for the question before it is done.
std::vector<std::u16string> WriteBackLosses(const OpenedList& opened);

// Whether two names are one file (a link, "./a.csv" and "a.csv").
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// A name beside `path` for a new file of the list, so that "另存为新文件…" does not propose the
// file it was not to replace: "设备表（判定）.xlsx", then "设备表（判定 2）.xlsx"… for names
// already taken.
std::filesystem::path NewFileName(const std::filesystem::path& path);
