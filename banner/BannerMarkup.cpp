#include "banner/BannerMarkup.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

// The reading follows Qt's rich-text reader: every "<" opens a tag, a close tag ends the nearest
// open element of its name and is ignored when there is none, and a new element finds its parent
// by the reader's rules (a cell climbs to its row and a row to its table, both made up when
// missing; a paragraph closes the paragraph it would land in; sections, captions and definition
// terms climb to their context). Elements are taken with their usual display; style text that
// could change it leaves the markup unjudged.

namespace {

// QChar::isSpace: the ASCII controls \t..\r, the blank, NEL, and the Unicode space, line and
// paragraph separators.
bool IsSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0x85 || c == 0xA0 || c == 0x1680
           || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F
           || c == 0x205F || c == 0x3000;
}

enum class Kind : std::uint8_t {
    Other,
    Void,
    Table,
    Row,
    Cell,
    HeadCell,
    Section,
    Caption,
    P,
    Li,
    Dd,
    Dt,
    Dl,
    Body,
    Head,
    Style,
};

Kind KindOf(std::u16string_view name)
{
    struct Entry
    {
        std::u16string_view name;
        Kind kind;
    };
    static constexpr Entry kKinds[] = {
        {u"img", Kind::Void},      {u"hr", Kind::Void},       {u"br", Kind::Void},
        {u"meta", Kind::Void},     {u"table", Kind::Table},   {u"tr", Kind::Row},
        {u"td", Kind::Cell},       {u"th", Kind::HeadCell},   {u"thead", Kind::Section},
        {u"tbody", Kind::Section}, {u"tfoot", Kind::Section}, {u"caption", Kind::Caption},
        {u"p", Kind::P},           {u"li", Kind::Li},         {u"dd", Kind::Dd},
        {u"dt", Kind::Dt},         {u"dl", Kind::Dl},         {u"body", Kind::Body},
        {u"qt", Kind::Body},       {u"head", Kind::Head},     {u"style", Kind::Style},
    };
    for (const Entry& e : kKinds)
        if (e.name == name)
            return e.kind;
    return Kind::Other;
}

// Elements the reader lays out as blocks; every other one is inline, a table part or hidden.
bool IsBlockName(std::u16string_view name)
{
    static constexpr std::u16string_view kBlocks[] = {
        u"blockquote", u"body", u"caption", u"center", u"dd", u"div", u"dl", u"dt",
        u"h1",         u"h2",   u"h3",      u"h4",     u"h5", u"h6",  u"hr", u"li",
        u"ol",         u"p",    u"pre",     u"qt",     u"td", u"th",  u"ul",
    };
    return std::find(std::begin(kBlocks), std::end(kBlocks), name) != std::end(kBlocks);
}

bool IsHiddenName(std::u16string_view name)
{
    static constexpr std::u16string_view kHidden[] = {u"head",   u"link",  u"meta",
                                                      u"script", u"style", u"title"};
    return std::find(std::begin(kHidden), std::end(kHidden), name) != std::end(kHidden);
}

// Whether an element of kind `kind` may stay a child of one of kind `parent`.
bool AllowedIn(Kind kind, Kind parent)
{
    switch (kind) {
    case Kind::Dd:
        return parent == Kind::Dt || parent == Kind::Dl;
    case Kind::Dt:
        return parent == Kind::Dl;
    case Kind::Row:
        return parent == Kind::Table || parent == Kind::Section;
    case Kind::Cell:
    case Kind::HeadCell:
        return parent == Kind::Row;
    case Kind::Section:
    case Kind::Caption:
        return parent == Kind::Table;
    case Kind::Body:
        return parent != Kind::Head;
    default:
        return true;
    }
}

constexpr std::int64_t kHuge = std::int64_t(1) << 40;

std::int64_t Clamp(std::int64_t v) { return std::min(v, kHuge); }

// A span attribute as the reader takes it, or more: the leading integer, 1 when there is none.
std::int64_t SpanValue(std::u16string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    std::int64_t v = 0;
    bool digits = false;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        v = Clamp(v * 10 + (text[i] - u'0'));
        digits = true;
    }
    return !digits || negative || v < 1 ? 1 : v;
}

struct Grid
{
    std::int64_t rows = 0;
    std::int64_t rowColumns = 0;
    std::int64_t widestRow = 0;
    std::int64_t spanningColumns = 0; // columns of cells that reach into later rows
    std::int64_t reach = 0;           // rows that spanning cells reach down to

    // Cells reaching down push the later rows' cells to the right, so the columns are bounded by
    // the widest row plus every column such a cell holds.
    std::int64_t Cells() const
    {
        return Clamp(std::max(rows, reach)) * Clamp(widestRow + spanningColumns);
    }
};

struct Open
{
    std::u16string name;
    Kind kind;
    bool block;
    bool hidden;
    int grid; // the table's grid, for tables and their rows; -1 otherwise
};

struct Word
{
    std::u16string text;
    bool entity = false;
};

class Reader
{
public:
    Reader(std::u16string_view html, const MarkupBounds& bounds) : m_s(html), m_bounds(bounds) {}

    MarkupShape Run()
    {
        while (m_pos < m_s.size() && Going()) {
            if (m_s[m_pos++] == u'<')
                Tag();
        }
        return m_shape;
    }

private:
    bool Going() const { return m_shape.judged && IsWithinBounds(m_shape, m_bounds); }

    bool At(char16_t c, std::size_t ahead = 0) const
    {
        return m_pos + ahead < m_s.size() && m_s[m_pos + ahead] == c;
    }

    void SkipSpace()
    {
        while (m_pos < m_s.size() && IsSpace(m_s[m_pos]) && m_s[m_pos] != 0x2029)
            ++m_pos;
    }

    void SkipPast(char16_t c)
    {
        while (m_pos < m_s.size() && m_s[m_pos++] != c) {
        }
    }

    // A name or value: in double quotes (entities decoded), in single quotes (a quote after a
    // backslash does not end it), or bare up to white space, "<", "=", ">" or "/>". A decoded
    // entity never holds any of these, so the raw text ends where the decoded one does.
    Word ReadWord()
    {
        Word w;
        if (At(u'"')) {
            ++m_pos;
            while (m_pos < m_s.size()) {
                const char16_t c = m_s[m_pos++];
                if (c == u'"')
                    break;
                w.entity |= c == u'&';
                w.text += c;
            }
        } else if (At(u'\'')) {
            ++m_pos;
            while (m_pos < m_s.size()) {
                const char16_t c = m_s[m_pos++];
                if (c == u'\'' && m_s[m_pos - 2] != u'\\')
                    break;
                w.text += c;
            }
        } else {
            while (m_pos < m_s.size()) {
                const char16_t c = m_s[m_pos];
                if (c == u'>' || (c == u'/' && At(u'>', 1)) || c == u'<' || c == u'=' || IsSpace(c))
                    break;
                w.entity |= c == u'&';
                w.text += c;
                ++m_pos;
            }
        }
        return w;
    }

    // The reader folds names to lower case by Unicode's rules and decodes their entities; only an
    // ASCII name without entities is sure to read the same here.
    bool Name(const Word& w, std::u16string& name)
    {
        name = w.text;
        for (char16_t& c : name) {
            if (c >= 0x80 || w.entity) {
                m_shape.judged = false;
                return false;
            }
            if (c >= u'A' && c <= u'Z')
                c = static_cast<char16_t>(c - u'A' + u'a');
        }
        return true;
    }

    // Style text that could make an inline element a block or the other way round.
    void CheckStyle(std::u16string_view css)
    {
        std::u16string lower(css);
        for (char16_t& c : lower)
            if (c >= u'A' && c <= u'Z')
                c = static_cast<char16_t>(c - u'A' + u'a');
        if (lower.find(u"display") != std::u16string::npos
            || lower.find(u'\\') != std::u16string::npos
            || lower.find(u'&') != std::u16string::npos)
            m_shape.judged = false;
    }

    void Tag()
    {
        SkipSpace();
        if (At(u'!')) {
            ++m_pos;
            if (At(u'-') && At(u'-', 1)) {
                m_pos += 2;
                const std::size_t end = m_s.find(u"-->", m_pos);
                m_pos = end == std::u16string_view::npos ? m_s.size() : end + 3;
            } else {
                SkipPast(u'>');
            }
            return;
        }
        if (At(u'/')) {
            ++m_pos;
            const Word w = ReadWord();
            SkipPast(u'>');
            std::u16string name;
            if (!Name(w, name))
                return;
            // Trimmed as the reader trims it; only a quoted name can carry the blanks.
            while (!name.empty() && IsSpace(name.back()))
                name.pop_back();
            while (!name.empty() && IsSpace(name.front()))
                name.erase(name.begin());
            Close(name);
            return;
        }

        const Word w = ReadWord();
        std::u16string name;
        if (!Name(w, name))
            return;
        const Kind kind = KindOf(name);
        std::int64_t colspan = 1, rowspan = 1;
        if (m_pos < m_s.size() && IsSpace(m_s[m_pos]))
            Attributes(kind, colspan, rowspan);
        bool closed = false;
        while (m_pos < m_s.size() && m_s[m_pos] != u'>')
            closed |= m_s[m_pos++] == u'/';
        ++m_pos;
        // An empty name makes a node that takes no children, like a piece of text.
        if (name.empty() || !m_shape.judged)
            return;
        ++m_shape.elements;
        Place(name, kind, colspan, rowspan, closed || kind == Kind::Void);
        if (kind == Kind::Style && !closed && m_pos < m_s.size()) {
            // The style sheet is the text up to the next tag.
            const std::u16string_view rest = m_s.substr(m_pos);
            CheckStyle(rest.substr(0, rest.find(u'<')));
        }
    }

    void Attributes(Kind kind, std::int64_t& colspan, std::int64_t& rowspan)
    {
        while (m_pos < m_s.size()) {
            SkipSpace();
            if (At(u'>') || At(u'/'))
                break;
            Word key = ReadWord();
            if (key.text.empty())
                break;
            for (char16_t& c : key.text)
                if (c >= u'A' && c <= u'Z')
                    c = static_cast<char16_t>(c - u'A' + u'a');
            Word value{u"1", false};
            SkipSpace();
            if (At(u'=')) {
                ++m_pos;
                SkipSpace();
                value = ReadWord();
            }
            if (value.text.empty())
                continue;
            if (key.text == u"style")
                CheckStyle(value.text);
            if (kind == Kind::Cell || kind == Kind::HeadCell) {
                const std::int64_t span = value.entity ? kHuge : SpanValue(value.text);
                if (key.text == u"colspan")
                    colspan = std::max(colspan, std::min<std::int64_t>(span, 20480));
                else if (key.text == u"rowspan")
                    rowspan = std::max(rowspan, span);
            }
        }
    }

    void Close(const std::u16string& name)
    {
        for (std::size_t i = m_open.size(); i-- > 0;) {
            if (m_open[i].name == name) {
                m_open.resize(i);
                return;
            }
        }
    }

    // The index of the nearest open element of kind `kind` at or below `top`, -1 for none.
    int Nearest(int top, Kind kind) const
    {
        for (int i = top; i >= 0; --i)
            if (m_open[static_cast<std::size_t>(i)].kind == kind)
                return i;
        return -1;
    }

    int NearestTable(int top) const { return Nearest(top, Kind::Table); }

    void Push(const std::u16string& name, Kind kind, int grid)
    {
        const bool hidden = IsHiddenName(name) || (!m_open.empty() && m_open.back().hidden);
        m_open.push_back({name, kind, IsBlockName(name) && !hidden, hidden, grid});
        m_shape.depth = std::max(m_shape.depth, static_cast<int>(m_open.size()));
        int tables = 0;
        for (const Open& o : m_open)
            tables += o.kind == Kind::Table;
        m_shape.tables = std::max(m_shape.tables, tables);
    }

    // Changes a table's grid and keeps the sum of all grids up to date.
    template <typename F> void Change(int grid, F&& change)
    {
        Grid& g = m_grids[static_cast<std::size_t>(grid)];
        const std::int64_t before = g.Cells();
        change(g);
        m_shape.cells = Clamp(m_shape.cells - before + g.Cells());
    }

    int NewGrid()
    {
        m_grids.emplace_back();
        return static_cast<int>(m_grids.size()) - 1;
    }

    void Place(const std::u16string& name, Kind kind, std::int64_t colspan, std::int64_t rowspan,
               bool closed)
    {
        int parent = static_cast<int>(m_open.size()) - 1;
        // A cell without a row and a row without a table get the missing ones made up.
        if (kind == Kind::Cell && Nearest(parent, Kind::Row) < 0) {
            m_open.resize(static_cast<std::size_t>(parent + 1));
            const int grid = NewGrid();
            Push(u"table", Kind::Table, grid);
            Push(u"tr", Kind::Row, grid);
            Change(grid, [](Grid& g) { ++g.rows; });
            parent = static_cast<int>(m_open.size()) - 1;
        } else if (kind == Kind::Row && NearestTable(parent) < 0) {
            m_open.resize(static_cast<std::size_t>(parent + 1));
            Push(u"table", Kind::Table, NewGrid());
            parent = static_cast<int>(m_open.size()) - 1;
        }
        if (kind == Kind::P) {
            int p = parent;
            while (p >= 0 && !m_open[static_cast<std::size_t>(p)].block)
                --p;
            if (p < 0 || m_open[static_cast<std::size_t>(p)].kind != Kind::P)
                p = parent;
            parent = p;
        }
        if ((kind == Kind::P || kind == Kind::Li) && parent >= 0
            && m_open[static_cast<std::size_t>(parent)].kind == kind)
            --parent;
        while (parent >= 0 && !AllowedIn(kind, m_open[static_cast<std::size_t>(parent)].kind))
            --parent;
        m_open.resize(static_cast<std::size_t>(parent + 1));

        int grid = -1;
        if (kind == Kind::Table) {
            grid = NewGrid();
        } else if (kind == Kind::Row) {
            // A row always lands in a table, found or made up above.
            const int table = NearestTable(parent);
            grid = table >= 0 ? m_open[static_cast<std::size_t>(table)].grid : NewGrid();
            Change(grid, [](Grid& g) {
                ++g.rows;
                g.rowColumns = 0;
            });
        } else if ((kind == Kind::Cell || kind == Kind::HeadCell) && parent >= 0
                   && m_open[static_cast<std::size_t>(parent)].kind == Kind::Row) {
            Change(m_open[static_cast<std::size_t>(parent)].grid, [&](Grid& g) {
                g.rowColumns = Clamp(g.rowColumns + colspan);
                g.widestRow = std::max(g.widestRow, g.rowColumns);
                if (rowspan > 1) {
                    g.spanningColumns = Clamp(g.spanningColumns + colspan);
                    g.reach = std::max(g.reach, Clamp(g.rows - 1 + rowspan));
                }
            });
        }
        Push(name, kind, grid);
        if (closed)
            m_open.pop_back();
    }

    std::u16string_view m_s;
    const MarkupBounds& m_bounds;
    std::size_t m_pos = 0;
    std::vector<Open> m_open;
    std::vector<Grid> m_grids;
    MarkupShape m_shape;
};

} // namespace

MarkupShape MeasureMarkup(std::u16string_view html, const MarkupBounds& bounds)
{
    return Reader(html, bounds).Run();
}

bool IsWithinBounds(const MarkupShape& shape, const MarkupBounds& bounds)
{
    return shape.depth <= bounds.depth && shape.tables <= bounds.tables
           && shape.elements <= bounds.elements && shape.cells <= bounds.cells;
}

bool IsBannerMarkupSafe(std::u16string_view html)
{
    const MarkupShape shape = MeasureMarkup(html);
    return shape.judged && IsWithinBounds(shape);
}
