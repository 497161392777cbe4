#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A part's bytes as they are unpacked.
class XmlSource
{
public:
    virtual ~XmlSource() = default;
    // Up to `size` bytes into `data`: 0 at the part's end, negative when it can be read no further.
    virtual std::ptrdiff_t Read(char* data, std::size_t size) = 0;
};

// A pull reader of the XML a workbook's sheets and shared strings are written in, over the bytes
// as they are unpacked, so that a sheet of 200,000 rows is read without holding its XML. Its
// calls are the few a sheet's reader needs, as Qt's QXmlStreamReader has them. Elements are known
// by their local name (a writer's <x:c> is a <c>), attributes by their name as written.
// It refuses what is not well-formed XML (tags unclosed or crossed, a bad reference, bytes that
// are not UTF-8, characters XML does not allow, text outside the root), text in another encoding
// than UTF-8, a DTD, and nesting, tags, comments or CDATA sections beyond bounds no spreadsheet
// comes near; the error says what and at which byte.
class XmlScan
{
public:
    enum class Token { StartElement, EndElement, Characters, Other, EndDocument, Invalid };

    explicit XmlScan(XmlSource& source);

    // The next start or end of an element, run of text, comment or instruction.
    Token ReadNext();
    // At the document's end, or stopped by an error.
    bool AtEnd() const { return m_done; }
    bool HasError() const { return !m_error.empty(); }
    const std::u16string& Error() const { return m_error; }

    // The current element's local name, until the next call that reads on.
    std::string_view Name() const { return m_name; }
    // The current start element's attribute `name`: its value as XML gives it (references
    // resolved, line breaks and tabs made spaces), as UTF-8; false when it has none.
    bool Attribute(std::string_view name, std::string& value) const;

    // On to the next element started inside the current one: false at the current one's end
    // (or on an error).
    bool ReadNextStartElement();
    // On past the current element's end.
    void SkipCurrentElement();

    enum class Text { Read, TooLong, Failed };
    // The current element's text, up to its end, appended to `out` (its comments and
    // instructions left out); Failed, with what was read, where it holds an element or is not
    // well-formed; TooLong as soon as `out` passes `cap` units.
    Text ReadElementText(std::u16string& out, std::size_t cap);

private:
    struct Span
    {
        std::uint32_t begin, end; // offsets in the buffer
    };
    struct Attr
    {
        Span name, value;
        bool plain; // no reference, tab or line break: the value as it stands
    };

    Token Fail(std::u16string why);
    bool Refill();
    bool Need(std::size_t n) { return m_end - m_pos >= n || NeedMore(n); }
    bool NeedMore(std::size_t n);
    Token Markup();
    Token StartTag(std::size_t end);
    Token EndTag(std::size_t end);
    Token Instruction(std::size_t end);
    bool FindTagEnd(std::size_t& end);
    bool FindSequence(std::string_view closing, std::size_t from, std::size_t& end);
    // Text up to the next markup, checked; into `out` when it is given.
    bool TextRun(std::u16string* out, std::size_t cap, bool& tooLong);
    bool Reference(std::size_t begin, std::size_t end, char32_t& c, std::u16string& why) const;
    std::size_t Offset() const { return m_base + m_pos; }
    bool Declared(std::string_view prefix);
    void ForgetPrefixes();

    XmlSource& m_source;
    std::unique_ptr<char[]> m_buf;
    std::size_t m_capacity = 0;
    std::size_t m_pos = 0, m_end = 0;
    std::size_t m_base = 0; // bytes before the buffer's start
    bool m_sourceEnded = false;

    std::string m_open; // the qualified names of the open elements, one after another
    std::vector<std::uint32_t> m_openEnds;
    std::string_view m_name;
    // The namespace prefixes declared, each with the depth of the element that declared it.
    std::vector<std::pair<std::string, std::size_t>> m_prefixes;
    std::size_t m_lastPrefix = 0;
    std::vector<Attr> m_attrs;
    bool m_selfClosing = false;
    std::size_t m_declAt = 0; // where an XML declaration may stand: after a byte-order mark
    // Where ReadElementText gathers text, and how much.
    std::u16string* m_text = nullptr;
    std::size_t m_textCap = 0;
    bool m_textTooLong = false;
    bool m_rootSeen = false;
    bool m_started = false;
    bool m_done = false;
    std::u16string m_error;
};
