#include "list/Csv.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "list/RowBlocks.h"

std::u16string LimitText(std::size_t bytes)
{
    // A larger unit is used just where it divides evenly, so no rounding hides the true limit:
    // 3145728 gives "3 MB", 1536 stays in bytes.
    std::string s;
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0)
        s = std::to_string(bytes >> 20) + " MB";
    else if (bytes >= 1024 && bytes % 1024 == 0)
        s = std::to_string(bytes >> 10) + " KB";
    else
        s = std::to_string(bytes) + " 字节";
    return Utf8ToU16(s);
}

namespace {

std::u16string Number(std::size_t n) { return Utf8ToU16(std::to_string(n)); }

} // namespace

namespace {

// The separator of a text of bytes (UTF-8, whose separators and quotes are single bytes) or of
// UTF-16 units; see DetectSeparator.
template <class Char> char16_t SeparatorOf(std::basic_string_view<Char> text)
{
    constexpr std::array<char16_t, 3> kCandidates{u',', u';', u'\t'};
    constexpr std::size_t kRecords = 20;
    std::array<std::size_t, 3> least{};
    std::array<std::size_t, 3> total{};
    std::array<std::size_t, 3> current{};
    least.fill(SIZE_MAX);
    std::size_t records = 0;
    bool quoted = false;
    bool any = false;
    auto endRecord = [&] {
        if (!any)
            return;
        for (std::size_t k = 0; k < kCandidates.size(); ++k) {
            least[k] = std::min(least[k], current[k]);
            total[k] += current[k];
        }
        current.fill(0);
        any = false;
        ++records;
    };
    for (std::size_t i = 0; i < text.size() && records < kRecords; ++i) {
        const auto c = static_cast<char16_t>(text[i]);
        if (c == u'"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == u'\n' || c == u'\r')) {
            endRecord();
        } else if (!quoted) {
            for (std::size_t k = 0; k < kCandidates.size(); ++k)
                if (c == kCandidates[k])
                    ++current[k];
            any = true;
        }
    }
    endRecord();
    std::size_t best = 0;
    for (std::size_t k = 1; k < kCandidates.size(); ++k) {
        const std::size_t lk = least[k] == SIZE_MAX ? 0 : least[k];
        const std::size_t lb = least[best] == SIZE_MAX ? 0 : least[best];
        if (lk > lb || (lk == lb && total[k] > total[best]))
            best = k;
    }
    return kCandidates[best];
}

// Scanning a text for the characters that end a run of plain ones.

constexpr std::uint64_t kOnes = 0x0101010101010101ull;

// The bytes of `x` equal to `c`, as their high bits; the lowest one set is the first such byte.
constexpr std::uint64_t BytesEqual(std::uint64_t x, char c)
{
    const std::uint64_t y = x ^ (kOnes * static_cast<unsigned char>(c));
    return (y - kOnes) & ~y & (kOnes << 7);
}

// The first of a, b, c in [p, end), or end: eight bytes at a time where the machine keeps the
// first byte lowest.
const char* FindAny(const char* p, const char* end, char a, char b, char c)
{
    if constexpr (std::endian::native == std::endian::little) {
        for (; end - p >= 8; p += 8) {
            std::uint64_t x = 0;
            std::memcpy(&x, p, 8);
            const std::uint64_t m = BytesEqual(x, a) | BytesEqual(x, b) | BytesEqual(x, c);
            if (m != 0)
                return p + std::countr_zero(m) / 8;
        }
    }
    for (; p < end; ++p)
        if (*p == a || *p == b || *p == c)
            return p;
    return end;
}

const char16_t* FindAny(const char16_t* p, const char16_t* end, char16_t a, char16_t b, char16_t c)
{
    for (; p < end; ++p)
        if (*p == a || *p == b || *p == c)
            return p;
    return end;
}

const char* FindQuote(const char* p, const char* end)
{
    const void* q = std::memchr(p, '"', static_cast<std::size_t>(end - p));
    return q ? static_cast<const char*>(q) : end;
}

const char16_t* FindQuote(const char16_t* p, const char16_t* end)
{
    return std::find(p, end, u'"');
}

// The UTF-16 units of well-formed UTF-8: one a sequence, two for one of four bytes.
std::size_t UnitsOf(const char* p, const char* end)
{
    std::size_t n = 0;
    for (; p < end; ++p) {
        const auto b = static_cast<unsigned char>(*p);
        n += static_cast<std::size_t>((b & 0xC0) != 0x80) + static_cast<std::size_t>(b >= 0xF0);
    }
    return n;
}

std::size_t UnitsOf(const char16_t* p, const char16_t* end)
{
    return static_cast<std::size_t>(end - p);
}

// Well-formed UTF-8 of `units` UTF-16 units appended as UTF-16.
void AppendUnits(std::u16string& out, const char* p, const char* end, std::size_t units)
{
    const std::size_t at = out.size();
    out.resize(at + units);
    char16_t* o = out.data() + at;
    while (p < end) {
        const auto b0 = static_cast<unsigned char>(*p);
        if (b0 < 0x80) {
            *o++ = b0;
            ++p;
            continue;
        }
        const auto b1 = static_cast<unsigned char>(p[1]) & 0x3Fu;
        if (b0 < 0xE0) {
            *o++ = static_cast<char16_t>(((b0 & 0x1Fu) << 6) | b1);
            p += 2;
        } else if (b0 < 0xF0) {
            *o++ = static_cast<char16_t>(((b0 & 0x0Fu) << 12) | (b1 << 6)
                                         | (static_cast<unsigned char>(p[2]) & 0x3Fu));
            p += 3;
        } else {
            const char32_t cp = (((b0 & 0x07u) << 18) | (b1 << 12)
                                 | ((static_cast<unsigned char>(p[2]) & 0x3Fu) << 6)
                                 | (static_cast<unsigned char>(p[3]) & 0x3Fu))
                                - 0x10000;
            *o++ = static_cast<char16_t>(0xD800 + (cp >> 10));
            *o++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
            p += 4;
        }
    }
}

void AppendUnits(std::u16string& out, const char16_t* p, const char16_t* end, std::size_t)
{
    out.append(p, end);
}

// A cell holding text: its column and text.
using Cell = std::pair<std::size_t, std::u16string>;

// What one block of records read, and what the checks that depend on the blocks before it need:
// they are made in the file's order once every block is read.
struct CsvBlock
{
    // The rows by record from the block's first, up to its last row holding text; a row whose
    // cells lie far apart stays empty here and is held in `sparse` until it is laid out.
    std::vector<ListCells> rows;
    std::vector<std::pair<std::size_t, std::vector<Cell>>> sparse;
    // Each row's first line, from the block's first line (0).
    std::vector<std::size_t> rowLines;
    std::vector<std::uint32_t> columns; // the columns holding text, each once
    std::size_t records = 0, lines = 0, rowsHeld = 0;
    // Bound: a cell or row the bounds refuse (the check in order tells which); the others: what
    // stopped the read after the last row's cells, at `stopLine`.
    enum class Stop { None, Bound, Record, Cell, Quote } stop = Stop::None;
    std::size_t stopLine = 0;
    bool read = false;
};

// Reads a block of records as the file's reader reads them, character by character, but a run of
// plain characters at a time.
template <class Char> class BlockReader
{
public:
    BlockReader(const ListLimits& limits, Char separator, CsvBlock& block)
        : m_limits(limits), m_sep(separator), m_block(block)
    {}

    // [p, end) begins a record and ends after a record's end, or at the text's end.
    void Read(const Char* p, const Char* end)
    {
        bool quoted = false; // inside quotes
        while (p < end) {
            const Char c = *p;
            if (quoted) {
                const Char* q = FindQuote(p, end);
                if (!Run(p, q, true))
                    return;
                p = q;
                if (p == end)
                    break;
                if (!Count())
                    return;
                if (p + 1 < end && p[1] == Char('"')) {
                    m_field.push_back(u'"');
                    if (m_field.size() > m_limits.maxCellChars)
                        return Stop(CsvBlock::Stop::Cell);
                    p += 2;
                } else {
                    quoted = false;
                    ++p;
                }
            } else if (c == Char('"') && m_field.empty() && !m_wasQuoted) {
                if (!Count())
                    return;
                quoted = m_wasQuoted = m_any = true;
                ++p;
            } else if (c == m_sep) {
                if (!Count())
                    return;
                m_any = true;
                if (!EndField())
                    return;
                ++p;
            } else if (c == Char('\r') || c == Char('\n')) {
                if (!Count())
                    return;
                ++p;
                if (c == Char('\r') && p < end && *p == Char('\n'))
                    ++p;
                ++m_block.lines;
                if (!EndRecord())
                    return;
            } else {
                // A quote past a field's start is a character like the others.
                const Char* q = FindAny(p, end, m_sep, Char('\r'), Char('\n'));
                m_any = true;
                if (!Run(p, q, false))
                    return;
                p = q;
            }
        }
        if (quoted)
            return Stop(CsvBlock::Stop::Quote);
        EndRecord();
    }

private:
    // The record's next character: false past its bound.
    bool Count()
    {
        if (++m_recordChars <= m_limits.maxRecordChars)
            return true;
        Stop(CsvBlock::Stop::Record);
        return false;
    }

    // Plain characters [p, q) added to the field, or the bound the first of them passes: the
    // record's before a character, the cell's after it.
    bool Run(const Char* p, const Char* q, bool quoted)
    {
        if (p == q)
            return true;
        const std::size_t n = UnitsOf(p, q);
        const std::size_t toRecord = m_limits.maxRecordChars - m_recordChars;
        const std::size_t toCell = m_limits.maxCellChars - m_field.size();
        if (n > toRecord || n > toCell) {
            Stop(toRecord <= toCell ? CsvBlock::Stop::Record : CsvBlock::Stop::Cell);
            return false;
        }
        m_recordChars += n;
        if (quoted)
            m_block.lines += static_cast<std::size_t>(std::count(p, q, Char('\n')));
        AppendUnits(m_field, p, q, n);
        return true;
    }

    bool EndField()
    {
        if (!m_field.empty()) {
            const std::size_t column = m_column;
            m_cells.emplace_back(column, std::move(m_field));
            m_field.clear();
            if (column >= kSheetColumns) {
                Stop(CsvBlock::Stop::Bound);
                return false;
            }
            if (m_used.size() <= column)
                m_used.resize(column + 1);
            if (!m_used[column]) {
                m_used[column] = true;
                m_block.columns.push_back(static_cast<std::uint32_t>(column));
                if (m_block.columns.size() > m_limits.maxColumns) {
                    Stop(CsvBlock::Stop::Bound);
                    return false;
                }
            }
        }
        ++m_column;
        m_wasQuoted = false;
        return true;
    }

    bool EndRecord()
    {
        // A blank line is no record.
        if (m_any) {
            if (!EndField())
                return false;
            if (!EndRow()) {
                Stop(CsvBlock::Stop::Bound);
                return false;
            }
            ++m_block.records;
        }
        m_column = 0;
        m_any = false;
        m_recordChars = 0;
        m_recordLine = m_block.lines;
        return true;
    }

    // The record's cells as its row; false past the rows the block alone may hold.
    bool EndRow()
    {
        if (m_cells.empty())
            return true;
        CsvBlock& b = m_block;
        const std::size_t row = b.records;
        b.rows.resize(row + 1);
        b.rowLines.resize(row + 1);
        b.rowLines[row] = m_recordLine;
        const std::size_t last = m_cells.back().first + 1;
        // A row of few cells is laid out as it is read; one of cells far apart waits until the
        // header says how far the padding may go.
        if (last <= 2 * m_cells.size() + 8) {
            ListCells& cells = b.rows[row];
            cells.resize(last);
            for (Cell& cell : m_cells)
                cells[cell.first] = std::move(cell.second);
            m_cells.clear();
        } else {
            b.sparse.emplace_back(row, std::move(m_cells));
            m_cells = {};
        }
        return ++b.rowsHeld <= m_limits.maxRows;
    }

    // The read ends here: the record's cells read so far are kept for the checks in order.
    void Stop(CsvBlock::Stop why)
    {
        EndRow();
        m_block.stop = why;
        m_block.stopLine = m_recordLine;
    }

    const ListLimits& m_limits;
    const Char m_sep;
    CsvBlock& m_block;
    std::vector<Cell> m_cells; // the record's cells holding text
    std::u16string m_field;
    std::vector<bool> m_used; // columns holding text in the block
    std::size_t m_recordChars = 0, m_column = 0, m_recordLine = 0;
    bool m_any = false;       // the record has a character, a quote or a separator
    bool m_wasQuoted = false; // the field began with a quote
};

// The offsets of the blocks of the text: one each kRowBlock record ends (blank lines too), found
// as the reader finds them, a quoted line break being none.
template <class Char>
std::vector<std::size_t> BlockStarts(std::basic_string_view<Char> text, Char separator)
{
    std::vector<std::size_t> starts{0};
    const Char* const begin = text.data();
    const Char* const end = begin + text.size();
    std::size_t ends = 0;
    for (const Char* p = begin; p < end;) {
        p = FindAny(p, end, Char('"'), Char('\r'), Char('\n'));
        if (p == end)
            break;
        const Char c = *p++;
        if (c == Char('"')) {
            // Quotes only at a field's start, which is what the last character says outside
            // quotes.
            const Char before = p - 1 == begin ? separator : p[-2];
            if (before != separator && before != Char('\r') && before != Char('\n'))
                continue;
            for (;;) {
                p = FindQuote(p, end);
                if (p == end)
                    break;
                if (p + 1 < end && p[1] == Char('"')) {
                    p += 2;
                    continue;
                }
                ++p;
                break;
            }
            continue;
        }
        if (c == Char('\r') && p < end && *p == Char('\n'))
            ++p;
        if (++ends % kRowBlock == 0)
            starts.push_back(static_cast<std::size_t>(p - begin));
    }
    return starts;
}

std::u16string StopMessage(CsvBlock::Stop stop, std::size_t line, const ListLimits& limits)
{
    const std::u16string at = u"第 " + Number(line) + u" 行";
    switch (stop) {
    case CsvBlock::Stop::Record:
        return at + u"的记录超过 " + Number(limits.maxRecordChars) + u" 个字符，未读取";
    case CsvBlock::Stop::Cell:
        return at + u"的单元格超过 " + Number(limits.maxCellChars) + u" 个字符，未读取";
    case CsvBlock::Stop::Quote:
        return at + u"的引号没有结束";
    case CsvBlock::Stop::None:
    case CsvBlock::Stop::Bound:
        break;
    }
    return {};
}

// Reads the records of `text`, the separator known: in blocks on every core, then checked and
// laid out in the file's order.
template <class Char>
void ReadRecords(std::basic_string_view<Char> text, CsvRead& r, const ListLimits& limits)
{
    const auto sep = static_cast<Char>(r.separator);
    const std::vector<std::size_t> starts = BlockStarts(text, sep);
    std::vector<CsvBlock> blocks(starts.size());
    // Blocks are begun in order. None is begun past a block that stopped, nor once the blocks
    // read from the first on hold more rows than the bound, so that a refused file costs no more
    // than what comes before its fault.
    std::atomic<std::size_t> stopped{SIZE_MAX};
    std::atomic<bool> tooManyRows{false};
    std::mutex readLock;
    std::size_t readPrefix = 0, prefixRows = 0; // under readLock
    const auto readBlock = [&](std::size_t b) {
        const std::size_t from = starts[b];
        const std::size_t to = b + 1 < starts.size() ? starts[b + 1] : text.size();
        BlockReader<Char>(limits, sep, blocks[b]).Read(text.data() + from, text.data() + to);
    };
    ForEachBlock(starts.size() * kRowBlock, [&](std::size_t begin, std::size_t) {
        const std::size_t b = begin / kRowBlock;
        if (b > stopped.load() || tooManyRows.load())
            return;
        readBlock(b);
        CsvBlock& block = blocks[b];
        if (block.stop != CsvBlock::Stop::None) {
            std::size_t s = stopped.load();
            while (b < s && !stopped.compare_exchange_weak(s, b)) {
            }
        }
        const std::lock_guard<std::mutex> lock(readLock);
        block.read = true;
        while (readPrefix < blocks.size() && blocks[readPrefix].read)
            prefixRows += blocks[readPrefix++].rowsHeld;
        if (prefixRows > limits.maxRows)
            tooManyRows = true;
    });
    // The bounds in the file's order: a block at a time where it cannot pass one, else cell by
    // cell as they were read, up to the first fault.
    SheetBounds bounds(limits);
    std::vector<std::size_t> firstRow(blocks.size());
    std::size_t row = 0, line = 1, rows = 0;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        CsvBlock& block = blocks[b];
        firstRow[b] = row;
        // A block left unread lies past a fault that the blocks before it tell; were it reached
        // all the same, it is read here rather than lost.
        if (!block.read) {
            readBlock(b);
            block.read = true;
        }
        if (block.stop != CsvBlock::Stop::None
            || !bounds.TakeAll(block.rowsHeld, row + block.rows.size(), block.columns)) {
            auto sparse = block.sparse.begin();
            std::u16string why;
            for (std::size_t i = 0; i < block.rows.size(); ++i) {
                const auto failed = [&] {
                    r.error = u"第 " + Number(line + block.rowLines[i]) + u" 行：" + why;
                };
                bool first = true;
                if (sparse != block.sparse.end() && sparse->first == i) {
                    for (const Cell& cell : sparse->second) {
                        if (!bounds.Take(row + i, cell.first, first, why))
                            return failed();
                        first = false;
                    }
                    ++sparse;
                    continue;
                }
                const ListCells& cells = block.rows[i];
                for (std::size_t c = 0; c < cells.size(); ++c) {
                    if (cells[c].empty())
                        continue;
                    if (!bounds.Take(row + i, c, first, why))
                        return failed();
                    first = false;
                }
            }
            if (block.stop != CsvBlock::Stop::None) {
                r.error = StopMessage(block.stop, line + block.stopLine, limits);
                return;
            }
        }
        if (!block.rows.empty())
            rows = row + block.rows.size();
        row += block.records;
        line += block.lines;
    }
    // The rows at their places, then laid out as far as the header and the padding allow.
    ListTable& table = r.table;
    table.rows.resize(rows);
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        CsvBlock& block = blocks[b];
        std::move(block.rows.begin(), block.rows.end(), table.rows.begin() + firstRow[b]);
        block.rows = {};
        block.rowLines = {};
    }
    const auto layOut = [](const std::vector<Cell>& cells, std::size_t keep) {
        ListCells out(keep);
        for (const Cell& cell : cells)
            if (cell.first < keep)
                out[cell.first] = cell.second;
        return out;
    };
    std::vector<std::pair<std::size_t, std::vector<Cell>>> sparse;
    for (std::size_t b = 0; b < blocks.size(); ++b)
        for (auto& [i, cells] : blocks[b].sparse)
            sparse.emplace_back(firstRow[b] + i, std::move(cells));
    blocks = {};
    ListTable head;
    for (std::size_t i = 0, s = 0; i < rows && i < kHeaderSearchRows; ++i) {
        if (s < sparse.size() && sparse[s].first == i) {
            head.rows.push_back(layOut(sparse[s].second, sparse[s].second.back().first + 1));
            ++s;
        } else {
            head.rows.push_back(table.rows[i]);
        }
    }
    RowExtent extent(HeaderWidth(head), limits.maxPaddingCells);
    head = {};
    const std::size_t width = extent.Width();
    auto next = sparse.begin();
    for (std::size_t i = 0; i < rows; ++i) {
        ListCells& cells = table.rows[i];
        if (next != sparse.end() && next->first == i) {
            const std::vector<Cell>& held = next->second;
            std::size_t beyond = 0;
            for (const Cell& cell : held)
                beyond += cell.first >= width;
            cells = layOut(held, extent.Keep(held.back().first + 1, beyond));
            next->second = {};
            ++next;
            continue;
        }
        if (cells.size() <= width)
            continue;
        std::size_t beyond = 0;
        for (std::size_t c = width; c < cells.size(); ++c)
            beyond += !cells[c].empty();
        const std::size_t keep = extent.Keep(cells.size(), beyond);
        if (keep < cells.size())
            cells = ListCells(std::make_move_iterator(cells.begin()),
                              std::make_move_iterator(cells.begin() + keep));
    }
    table.droppedCells = extent.Dropped();
    // Trailing rows that hold nothing are no rows.
    while (!table.rows.empty() && table.rows.back().empty())
        table.rows.pop_back();
    r.ok = true;
}

// Excel's own hint of the separator, a first line "sep=;", taken off the text.
template <class Char>
bool TakeSeparatorLine(std::basic_string_view<Char>& text, char16_t& separator)
{
    for (char16_t sep : {u',', u';', u'\t', u'|'}) {
        const std::array<char16_t, 5> hint{u's', u'e', u'p', u'=', sep};
        if (text.size() < hint.size() || !std::equal(hint.begin(), hint.end(), text.begin()))
            continue;
        if (text.size() != hint.size() && text[hint.size()] != Char('\r')
            && text[hint.size()] != Char('\n'))
            continue;
        separator = sep;
        text.remove_prefix(hint.size());
        if (!text.empty() && text.front() == Char('\r'))
            text.remove_prefix(1);
        if (!text.empty() && text.front() == Char('\n'))
            text.remove_prefix(1);
        return true;
    }
    return false;
}

template <class Char>
void ReadText(std::basic_string_view<Char> text, CsvRead& r, const ListLimits& limits)
{
    if (!TakeSeparatorLine(text, r.separator))
        r.separator = SeparatorOf(text);
    ReadRecords(text, r, limits);
    if (!r.ok)
        r.table = ListTable{};
}

} // namespace

char16_t DetectSeparator(std::u16string_view text) { return SeparatorOf(text); }

CsvRead ReadCsv(std::string_view bytes, const ListLimits& limits)
{
    CsvRead r;
    if (bytes.size() > limits.maxFileBytes) {
        r.error = u"文件超过 " + LimitText(limits.maxFileBytes) + u"，未读取";
        return r;
    }
    if (bytes.find('\0') != std::string_view::npos) {
        r.error = u"文件含有零字节，不是 CSV 文本";
        return r;
    }
    // UTF-8 is read as it is, each cell decoded as it is read; other text decoded first.
    const DecodedText decoded = RecognizeListText(bytes);
    r.encoding = decoded.encoding;
    if (!decoded.ok) {
        r.error = decoded.error;
        return r;
    }
    if (decoded.encoding == ListEncoding::Utf8 || decoded.encoding == ListEncoding::Utf8Bom)
        ReadText(decoded.utf8, r, limits);
    else
        ReadText(std::u16string_view(decoded.text), r, limits);
    return r;
}

namespace {

bool NeedsQuotes(std::u16string_view cell)
{
    if (cell.empty())
        return false;
    // Not to be read back as Excel's separator line.
    if (cell.starts_with(u"sep="))
        return true;
    for (char16_t c : cell)
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n' || c == u';' || c == u'\t')
            return true;
    return cell.front() == u' ' || cell.back() == u' ';
}

} // namespace

void AppendCsvRow(std::string& out, std::span<const std::u16string_view> row)
{
    // A row that holds nothing is kept as a row: a blank line would be none.
    if (row.empty())
        out += "\"\"";
    for (std::size_t c = 0; c < row.size(); ++c) {
        if (c > 0)
            out.push_back(',');
        const std::u16string_view cell = row[c];
        if (!NeedsQuotes(cell)) {
            AppendUtf8(out, cell);
            continue;
        }
        out.push_back('"');
        for (std::size_t from = 0;;) {
            const std::size_t quote = cell.find(u'"', from);
            AppendUtf8(
                out,
                cell.substr(from, quote == std::u16string_view::npos ? quote : quote + 1 - from));
            if (quote == std::u16string_view::npos)
                break;
            out.push_back('"');
            from = quote + 1;
        }
        out.push_back('"');
    }
    out += "\r\n";
}

std::string WriteCsv(const ListTable& table)
{
    std::string out = "\xEF\xBB\xBF";
    std::vector<std::u16string_view> cells;
    for (const ListCells& row : table.rows) {
        cells.assign(row.begin(), row.end());
        AppendCsvRow(out, cells);
    }
    return out;
}
