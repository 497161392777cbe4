#pragma once

#include <cstddef>
#include <string>
#include <vector>

// A sheet as it was read: rows of cell texts, every row as long as the file gave it.
using ListCells = std::vector<std::u16string>;

struct ListTable
{
    std::vector<ListCells> rows;
};

// How much of a file is read at most. A list of 100,000 chambers fits well inside; beyond these a
// file is refused with a message that names the limit, so that a ZIP bomb or a 100 MB cell cannot
// take the memory.
struct ListLimits
{
    std::size_t maxFileBytes = 64u << 20;      // the file, or a sheet's unpacked XML
    std::size_t maxUnpackedBytes = 256u << 20; // every part of an XLSX together, unpacked
    std::size_t maxCellChars = 32767;          // one cell, as Excel allows
    std::size_t maxRecordChars = 1u << 20;     // one CSV record (line)
    std::size_t maxRows = 200000;
    std::size_t maxColumns = 512;
};

// "64 MB", "32 KB": a limit as a message names it.
std::u16string LimitText(std::size_t bytes);
