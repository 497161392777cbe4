/*
 * Pulls XML tokens from a byte source through one sliding buffer, checking syntax, UTF-8, nesting
 * and namespace prefixes on the way. ReadNext hands whatever opens with '<' to Markup and
 * character data to TextRun; the helpers at the end are loops over ReadNext. Refill may move the
 * buffer's bytes, so positions that must outlive it are kept relative to m_pos, and attributes can
 * be read only until the next token is asked for. The first failure is kept with its byte position
 * and ends the scan.
 */
#include "list/XmlScan.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "classify/Utf8.h"

namespace {

// What is unpacked at a time, and the most one tag, comment, instruction or CDATA section may
// take: sheets' tags are tens of bytes, their longest (a list of ranges) some kilobytes.
constexpr std::size_t kChunk = 256u << 10;
// Refill tests this before it reads, so the buffer can hold up to one chunk more. Positions
// therefore stay far below what the 32-bit offsets of the attributes can hold.
constexpr std::size_t kMaxToken = 4u << 20;
// Spreadsheet parts nest some ten elements deep.
constexpr std::size_t kMaxDepth = 256;
// A book's parts declare a dozen namespace prefixes.
constexpr std::size_t kMaxPrefixes = 256;
// "&#x0010FFFF;" and the like.
constexpr std::size_t kMaxReference = 16;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Names as XML spells them, without checking every range of its letters: a byte past ASCII is
// taken as part of a letter (and checked as UTF-8).
enum : unsigned char { kNameStart = 1, kNameChar = 2 };
constexpr auto kNameBytes = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c) {
        const bool start =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
        // A colon may continue a name but not start one, so ":b" fails at its first byte while
        // "a:b" goes on to QualifiedName.
        const bool inside = start || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
        t[static_cast<std::size_t>(c)] =
            static_cast<unsigned char>((start ? kNameStart : 0) | (inside ? kNameChar : 0));
    }
    return t;
}();

inline bool IsNameStart(unsigned char c) { return kNameBytes[c] & kNameStart; }
inline bool IsNameChar(unsigned char c) { return kNameBytes[c] & kNameChar; }

// A name as namespaces allow it: a prefix and a colon at most once, neither end a colon (the
// first byte was checked to be no colon).
inline bool QualifiedName(std::string_view name)
{
    // "a:b" passes; "a:" has nothing after the colon, "a:b:c" has a second one, and in "a:1" the
    // local part starts with a digit, so these three fail.
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos
           || (colon + 1 < name.size() && name.find(':', colon + 1) == std::string_view::npos
               && IsNameStart(static_cast<unsigned char>(name[colon + 1])));
}

// Short names compared without a call.
inline bool SameName(const char* a, std::size_t n, std::string_view b)
{
    if (n != b.size())
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

bool IsXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
           || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The length of the UTF-8 sequence `lead` opens, 0 for a byte that opens none.
std::size_t SequenceLength(unsigned char lead)
{
    // C0 and C1 could only open overlong forms and bytes from F5 up only values past U+10FFFF, so
    // they open nothing, like the continuation bytes 80 to BF.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// A whole sequence of `n` bytes: false when it is not well-formed UTF-8 (overlong, a surrogate,
// past U+10FFFF) or not a character XML allows.
bool DecodeSequence(const unsigned char* s, std::size_t n, char32_t& c)
{
    // Reads `n` bytes without a bound of its own: the caller must have made sure that they are
    // there and that `n` came from SequenceLength as 2, 3 or 4.
    for (std::size_t k = 1; k < n; ++k)
        if ((s[k] & 0xC0) != 0x80)
            return false;
    if (n == 2) {
        c = char32_t(s[0] & 0x1F) << 6 | (s[1] & 0x3F);
    } else if (n == 3) {
        // After E0, a second byte below A0 would spell a character under U+0800 in too many bytes;
        // after ED, one from A0 up would spell a surrogate.
        if ((s[0] == 0xE0 && s[1] < 0xA0) || (s[0] == 0xED && s[1] >= 0xA0))
            return false;
        c = char32_t(s[0] & 0x0F) << 12 | char32_t(s[1] & 0x3F) << 6 | (s[2] & 0x3F);
    } else {
        // The same for four bytes: F0 with less than 90 is overlong (below U+10000), F4 with 90 or
        // more is past U+10FFFF.
        if ((s[0] == 0xF0 && s[1] < 0x90) || (s[0] == 0xF4 && s[1] >= 0x90))
            return false;
        c = char32_t(s[0] & 0x07) << 18 | char32_t(s[1] & 0x3F) << 12 | char32_t(s[2] & 0x3F) << 6
            | (s[3] & 0x3F);
    }
    return IsXmlChar(c);
}

void AppendChar(std::u16string& out, char32_t c)
{
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        // A surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper bits 0x3D give D83D and
        // whose lower ten bits 0x200 give DE00.
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

void AppendUtf8Char(std::string& out, char32_t c)
{
    // The length follows from the value: U+00E9 takes two bytes, 0xC0 | 3 and 0x80 | 0x29, that is
    // C3 A9. The value is not checked here, so it must already be a valid character.
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::u16string Number(std::size_t n) { return Utf8ToU16(std::to_string(n)); }

// A name or text from the document, for a message: short, and shown whatever its bytes.
std::u16string Quoted(std::string_view s)
{
    return u"“" + Utf8ToU16(s.substr(0, 40)) + (s.size() > 40 ? u"…" : u"") + u"”";
}

std::string_view LocalName(std::string_view qualified)
{
    const std::size_t colon = qualified.find(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

// Whether the bytes (a name or an attribute's value) are UTF-8 of characters XML allows.
bool CharsValid(const unsigned char* p, const unsigned char* e)
{
    while (p < e) {
        const unsigned char c = *p;
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                return false;
            ++p;
            continue;
        }
        // The length is compared with what is left before decoding, because DecodeSequence would
        // otherwise read past `e`.
        const std::size_t n = SequenceLength(c);
        char32_t ch;
        if (n == 0 || std::size_t(e - p) < n || !DecodeSequence(p, n, ch))
            return false;
        p += n;
    }
    return true;
}

} // namespace

// Two chunks, so that an unfinished token can stay in front while more bytes are read in behind
// it.
XmlScan::XmlScan(XmlSource& source)
    : m_source(source), m_buf(new char[kChunk * 2]), m_capacity(kChunk * 2)
{}

// Returns Invalid so that token methods can end with "return Fail(...)"; the others call it and
// return false. Where the offending byte is known, the caller moves m_pos to it first, so that the
// message names its place.
XmlScan::Token XmlScan::Fail(std::u16string why)
{
    // Only the first reason is kept: a caller that fails again on the way out must not replace it.
    // The position is counted from 1.
    if (m_error.empty())
        m_error = std::move(why) + u"（第 " + Number(Offset() + 1) + u" 字节）";
    m_done = true;
    return Token::Invalid;
}

// More bytes after those from m_pos on, which move to the buffer's start. False when none came:
// the part ended or failed, or the buffer holds kMaxToken bytes from m_pos.
bool XmlScan::Refill()
{
    if (m_sourceEnded)
        return false;
    // Drops the bytes already consumed. m_base grows by as much as m_pos shrinks, which keeps
    // document offsets right, but plain buffer indexes and pointers taken before are void
    // afterwards, even if the call then returns false.
    if (m_pos > 0) {
        std::memmove(m_buf.get(), m_buf.get() + m_pos, m_end - m_pos);
        m_base += m_pos;
        m_end -= m_pos;
        m_pos = 0;
    }
    // m_end now counts just the bytes from m_pos on. This exit leaves m_sourceEnded unset; callers
    // tell it from the end of the input by comparing that count with kMaxToken.
    if (m_end >= kMaxToken)
        return false;
    // Grows when less than half a chunk is free, so reads do not become tiny: the first 512 KB
    // buffer doubles once more than 384 KB of it are held.
    if (m_capacity - m_end < kChunk / 2) {
        std::unique_ptr<char[]> larger(new char[m_capacity * 2]);
        std::memcpy(larger.get(), m_buf.get(), m_end);
        m_buf = std::move(larger);
        m_capacity *= 2;
    }
    const std::ptrdiff_t n =
        m_source.Read(m_buf.get() + m_end, std::min(kChunk, m_capacity - m_end));
    // End and read error both set the flag, so the source is not asked again after either.
    if (n <= 0) {
        m_sourceEnded = true;
        return false;
    }
    m_end += static_cast<std::size_t>(n);
    return true;
}

// Loops because one read may bring fewer bytes than asked for. On false, the bytes that did come
// still stand from m_pos on, and some callers go on with those.
bool XmlScan::NeedMore(std::size_t n)
{
    while (m_end - m_pos < n)
        if (!Refill())
            return false;
    return true;
}

// Gives one token a call. Other stands for what carries no data, such as comments, instructions
// and white space outside the root; once the scan is done, each further call repeats EndDocument
// or Invalid.
XmlScan::Token XmlScan::ReadNext()
{
    if (m_done)
        return m_error.empty() ? Token::EndDocument : Token::Invalid;
    // The second half of "<a/>": StartTag reported the start and left this flag, and now the end
    // follows without reading a byte, so callers see the same tokens as for "<a></a>". The pop
    // comes before ForgetPrefixes, which compares with the new depth.
    if (m_selfClosing) {
        m_selfClosing = false;
        m_open.resize(m_openEnds.empty() ? 0 : m_openEnds.back());
        m_openEnds.pop_back();
        ForgetPrefixes();
        return Token::EndElement;
    }
    if (!m_started) {
        m_started = true;
        // The result is ignored on purpose: a shorter document just fails the length tests below.
        // Nothing has been consumed yet, so indexing from the buffer's start is right.
        Need(3);
        const auto* b = reinterpret_cast<const unsigned char*>(m_buf.get());
        const std::size_t have = m_end - m_pos;
        if (have >= 2 && ((b[0] == 0xFE && b[1] == 0xFF) || (b[0] == 0xFF && b[1] == 0xFE)))
            return Fail(u"编码为 UTF-16，只能读取 UTF-8");
        // The UTF-8 mark is skipped, and m_declAt moves with it so that an XML declaration right
        // behind it still counts as standing at the start.
        if (have >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
            m_pos = m_declAt = 3;
    }
    // Running out of bytes is a proper end only when a root was seen and each element is closed;
    // an empty document therefore fails too.
    if (m_pos == m_end && !Refill()) {
        if (!m_openEnds.empty() || !m_rootSeen)
            return Fail(u"文档不完整（在结尾之前结束）");
        m_done = true;
        return Token::EndDocument;
    }
    if (m_buf[m_pos] == '<')
        return Markup();
    if (m_openEnds.empty()) {
        // Outside the root only white space.
        while (true) {
            while (m_pos < m_end && IsSpace(m_buf[m_pos]))
                ++m_pos;
            if (m_pos < m_end)
                break;
            // Trailing white space ran to the end of the input; the next call finds no bytes and
            // decides whether the document is complete.
            if (!Refill())
                return Token::Other;
        }
        if (m_buf[m_pos] == '<')
            return Token::Other;
        return Fail(m_rootSeen ? u"根元素之后还有内容" : u"文档开头不是 XML 元素");
    }
    // Without a target string (m_text null) the run is still checked in full, just not stored.
    bool tooLong = false;
    if (!TextRun(m_text, m_textCap, tooLong))
        return Token::Invalid;
    m_textTooLong = tooLong;
    return Token::Characters;
}

// The searches below may refill and shift the buffer, so pointers and views into it are made after
// they return; `end` is already an index into the shifted buffer.
XmlScan::Token XmlScan::Markup()
{
    if (!Need(2))
        return Fail(u"文档不完整（在标记中结束）");
    const char next = m_buf[m_pos + 1];
    std::size_t end = 0;
    if (next == '/') {
        if (!FindSequence(">", m_pos + 2, end))
            return Token::Invalid;
        return EndTag(end);
    }
    if (next == '?') {
        if (!FindSequence("?>", m_pos + 2, end))
            return Token::Invalid;
        return Instruction(end);
    }
    if (next == '!') {
        // Nine bytes are the length of both "<![CDATA[" and "<!DOCTYPE". If fewer come, the
        // shorter head simply matches less.
        Need(9);
        const std::string_view head(m_buf.get() + m_pos, std::min<std::size_t>(9, m_end - m_pos));
        if (head.substr(0, 4) == "<!--") {
            // The search starts behind the opening four bytes, so the dashes of "<!-->" cannot
            // serve as its end as well.
            if (!FindSequence("-->", m_pos + 4, end))
                return Token::Invalid;
            const auto* b = reinterpret_cast<const unsigned char*>(m_buf.get());
            // `end` is the '>' of "-->", so the comment's text stops before end - 2: in "<!--a-->"
            // the '>' is at 7 and the text is [4, 5).
            if (!CharsValid(b + m_pos + 4, b + end - 2))
                return Fail(u"注释中的字节不是有效的 UTF-8 字符");
            if (std::string_view(m_buf.get() + m_pos + 4, end - 2 - (m_pos + 4)).find("--")
                != std::string_view::npos)
                return Fail(u"注释中有“--”");
            m_pos = end + 1;
            return Token::Other;
        }
        if (head == "<![CDATA[") {
            if (m_openEnds.empty())
                return Fail(u"CDATA 不在元素之内");
            if (!FindSequence("]]>", m_pos + 9, end))
                return Token::Invalid;
            const auto* b = reinterpret_cast<const unsigned char*>(m_buf.get());
            // The section's text as it stands, line breaks as in all text.
            const std::size_t last = end - 2;
            // '&' and ']' have no meaning here and go through as they are; only UTF-8, control
            // characters and line breaks need care.
            std::size_t i = m_pos + 9;
            while (i < last) {
                const unsigned char c = b[i];
                char32_t ch = c;
                std::size_t n = 1;
                if (c >= 0x80) {
                    n = SequenceLength(c);
                    if (n == 0 || last - i < n || !DecodeSequence(b + i, n, ch)) {
                        m_pos = i;
                        return Fail(u"CDATA 中的字节不是有效的 UTF-8 字符");
                    }
                } else if (c == '\r') {
                    // "\r\n" is taken as two bytes for one '\n', and a lone '\r' becomes '\n' as
                    // well.
                    ch = '\n';
                    if (i + 1 < last && b[i + 1] == '\n')
                        n = 2;
                } else if (c < 0x20 && c != '\t' && c != '\n') {
                    m_pos = i;
                    return Fail(u"CDATA 中有 XML 不允许的字符");
                }
                // Storing stops once the text is past the cap, which is enough to show that it is
                // too long; the rest of the section is still checked and consumed.
                if (m_text && m_text->size() <= m_textCap)
                    AppendChar(*m_text, ch);
                i += n;
            }
            m_pos = end + 1;
            m_textTooLong = m_text && m_text->size() > m_textCap;
            return Token::Characters;
        }
        // With DTDs refused no document can define entities, which is why Reference gets by with
        // five fixed names and character references.
        if (head.substr(0, 9) == "<!DOCTYPE")
            return Fail(u"含有 DTD（文档类型定义），不予读取");
        return Fail(u"无效的标记“<!”");
    }
    if (!FindTagEnd(end))
        return Token::Invalid;
    return StartTag(end);
}

// The '>' that ends the tag at m_pos, outside its attributes' quotes.
bool XmlScan::FindTagEnd(std::size_t& end)
{
    // The quote state lives across refills, so in <a b="x>y"> the first '>' is passed over
    // wherever the buffer happens to break. A '<' inside quotes is left for StartTag to refuse.
    std::size_t i = m_pos + 1;
    char quote = 0;
    while (true) {
        const char* b = m_buf.get();
        for (; i < m_end; ++i) {
            const char c = b[i];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '>') {
                end = i;
                return true;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '<') {
                m_pos = i;
                Fail(u"标记中有“<”");
                return false;
            }
        }
        // Kept as a distance from m_pos, since Refill moves the token to the buffer's start; the
        // scan then resumes where it stopped instead of starting again.
        const std::size_t at = i - m_pos;
        if (!Refill()) {
            Fail(m_end - m_pos >= kMaxToken ? u"一个标记超过 " + Number(kMaxToken >> 20) + u" MB"
                                            : u"文档不完整（在标记中结束）");
            return false;
        }
        i = m_pos + at;
    }
}

// The last byte of `closing` where it next stands from `from` on.
bool XmlScan::FindSequence(std::string_view closing, std::size_t from, std::size_t& end)
{
    // The earliest place where the last byte of `closing` can stand if the sequence begins at
    // `from`. For "<?>" with `from` 2 that is index 3, so the opening '?' is not taken for part of
    // "?>".
    std::size_t i = from + closing.size() - 1;
    while (true) {
        for (; i < m_end; ++i) {
            // Jumps to the next candidate for the last byte and compares backwards from there; the
            // bytes before it are already in the buffer, so a sequence split between two reads is
            // found too.
            const char* found =
                static_cast<const char*>(std::memchr(m_buf.get() + i, closing.back(), m_end - i));
            if (!found) {
                i = m_end;
                break;
            }
            i = static_cast<std::size_t>(found - m_buf.get());
            if (std::string_view(m_buf.get() + i + 1 - closing.size(), closing.size()) == closing) {
                end = i;
                return true;
            }
        }
        const std::size_t at = i - m_pos;
        if (!Refill()) {
            Fail(m_end - m_pos >= kMaxToken
                     ? u"一个标记、注释或 CDATA 超过 " + Number(kMaxToken >> 20) + u" MB"
                     : u"文档不完整（在标记中结束）");
            return false;
        }
        i = m_pos + at;
    }
}

// The whole tag lies between m_pos and `end`, and nothing here refills, so pointers into the
// buffer hold throughout. A prefix added before a failure does no harm, as Fail ends the scan.
XmlScan::Token XmlScan::StartTag(std::size_t end)
{
    const auto* b = reinterpret_cast<const unsigned char*>(m_buf.get());
    std::size_t q = end;
    // The slash is cut off the part to parse: in "<a/>" `end` is 3 and q becomes 2.
    const bool selfClosing = end > m_pos + 1 && b[end - 1] == '/';
    if (selfClosing)
        --q;
    std::size_t p = m_pos + 1;
    if (p >= q || !IsNameStart(b[p]))
        return Fail(u"无效的标记");
    const std::size_t nameBegin = p;
    // 0 can mean "no colon" because the name starts at index 1 at the earliest.
    std::size_t colon = 0;
    // Collects the bits of all the name's bytes, so that only a name with a byte past ASCII pays
    // for the UTF-8 check.
    unsigned char high = 0;
    while (p < q && IsNameChar(b[p])) {
        if (b[p] == ':' && colon == 0)
            colon = p;
        high |= b[p];
        ++p;
    }
    const std::size_t nameEnd = p;
    if ((high & 0x80) && !CharsValid(b + nameBegin, b + nameEnd))
        return Fail(u"元素名不是有效的 UTF-8");
    if (colon && !QualifiedName({m_buf.get() + nameBegin, nameEnd - nameBegin}))
        return Fail(u"无效的元素名");
    if (p < q && !IsSpace(static_cast<char>(b[p])))
        return Fail(u"无效的元素名");
    if (m_openEnds.empty() && m_rootSeen)
        return Fail(u"根元素之后还有元素");
    m_attrs.clear();
    bool anyPrefixed = false;
    while (true) {
        const std::size_t before = p;
        while (p < q && IsSpace(static_cast<char>(b[p])))
            ++p;
        if (p == q)
            break;
        // No white space since the last value means two attributes run together, as in a="1"b="2".
        if (p == before || !IsNameStart(b[p]))
            return Fail(u"元素“" + Utf8ToU16({m_buf.get() + nameBegin, nameEnd - nameBegin})
                        + u"”的属性写法无效");
        Attr a;
        a.name.begin = static_cast<std::uint32_t>(p);
        high = 0;
        bool prefixed = false;
        while (p < q && IsNameChar(b[p])) {
            prefixed = prefixed || b[p] == ':';
            high |= b[p++];
        }
        anyPrefixed = anyPrefixed || prefixed;
        a.name.end = static_cast<std::uint32_t>(p);
        if ((high & 0x80) && !CharsValid(b + a.name.begin, b + a.name.end))
            return Fail(u"属性名不是有效的 UTF-8");
        if (prefixed && !QualifiedName({m_buf.get() + a.name.begin, a.name.end - a.name.begin}))
            return Fail(u"无效的属性名");
        while (p < q && IsSpace(static_cast<char>(b[p])))
            ++p;
        if (p == q || b[p] != '=')
            return Fail(u"属性缺少“=”");
        ++p;
        while (p < q && IsSpace(static_cast<char>(b[p])))
            ++p;
        if (p == q || (b[p] != '"' && b[p] != '\''))
            return Fail(u"属性值缺少引号");
        const unsigned char quote = b[p++];
        a.value.begin = static_cast<std::uint32_t>(p);
        while (p < q && b[p] != quote)
            ++p;
        if (p == q)
            return Fail(u"属性值缺少引号");
        a.value.end = static_cast<std::uint32_t>(p++);
        // Plain means that Attribute may copy the bytes as they are. References, tabs and line
        // breaks clear it; characters past ASCII do not, since the value is handed out as UTF-8.
        a.plain = true;
        for (std::size_t k = a.value.begin; k < a.value.end;) {
            const unsigned char c = b[k];
            if (c >= 0x20 && c < 0x80 && c != '<' && c != '&') {
                ++k;
                continue;
            }
            if (c == '<')
                return Fail(u"属性值中有“<”");
            if (c >= 0x80) {
                const std::size_t n = SequenceLength(c);
                char32_t ch;
                if (n == 0 || a.value.end - k < n || !DecodeSequence(b + k, n, ch))
                    return Fail(u"属性值不是有效的 UTF-8 字符");
                k += n;
                continue;
            }
            a.plain = false;
            if (c == '&') {
                // Each reference is decoded here just to check it, so that Attribute can decode it
                // later without a way to fail. The search for ';' stays within this value.
                const void* semi = std::memchr(b + k, ';', a.value.end - k);
                char32_t ch;
                std::u16string why;
                if (!semi
                    || !Reference(k + 1, static_cast<const unsigned char*>(semi) - b, ch, why)) {
                    m_pos = k;
                    return Fail(why.empty() ? u"属性值中有无效的引用" : why);
                }
            } else if (c != '\t' && c != '\n' && c != '\r') {
                return Fail(u"属性值中有 XML 不允许的字符");
            }
            ++k;
        }
        m_attrs.push_back(a);
    }
    // Each attribute once.
    auto nameOf = [&](const Attr& a) {
        return std::string_view(m_buf.get() + a.name.begin, a.name.end - a.name.begin);
    };
    bool twice = false;
    // Comparing pairs takes at most 120 comparisons for 16 names; past that the names are sorted,
    // so that a tag with very many attributes does not take quadratic time.
    if (m_attrs.size() <= 16) {
        for (std::size_t i = 0; i < m_attrs.size() && !twice; ++i)
            for (std::size_t k = i + 1; k < m_attrs.size() && !twice; ++k)
                twice = nameOf(m_attrs[i]) == nameOf(m_attrs[k]);
    } else {
        std::vector<std::string_view> names;
        for (const Attr& a : m_attrs)
            names.push_back(nameOf(a));
        std::sort(names.begin(), names.end());
        twice = std::adjacent_find(names.begin(), names.end()) != names.end();
    }
    if (twice)
        return Fail(u"元素“" + Utf8ToU16({m_buf.get() + nameBegin, nameEnd - nameBegin})
                    + u"”有重复的属性");
    // Tested before the element is pushed: 256 may be open at once, and the next one fails.
    if (m_openEnds.size() >= kMaxDepth)
        return Fail(u"元素嵌套超过 " + Number(kMaxDepth) + u" 层");
    const std::string_view qualified(m_buf.get() + nameBegin, nameEnd - nameBegin);
    // Each prefix declared on this element or one around it.
    if (anyPrefixed) {
        // All declarations are collected before any prefix is looked up, since an element's own
        // name and its earlier attributes may use a prefix declared later in the same tag.
        for (const Attr& a : m_attrs) {
            const std::string_view n = nameOf(a);
            if (n.substr(0, 6) != "xmlns:")
                continue;
            if (m_prefixes.size() >= kMaxPrefixes)
                return Fail(u"命名空间前缀超过 " + Number(kMaxPrefixes) + u" 个");
            // Noted with the depth this element will have once it is pushed below, so that
            // ForgetPrefixes drops it when the element closes. The namespace's address is not
            // kept: prefixes are checked for being declared, not resolved.
            m_prefixes.emplace_back(std::string(n.substr(6)), m_openEnds.size() + 1);
        }
    }
    if (colon && !Declared(qualified.substr(0, colon - nameBegin)))
        return Fail(u"命名空间前缀 " + Quoted(qualified.substr(0, colon - nameBegin)) + u" 未声明");
    if (anyPrefixed) {
        for (const Attr& a : m_attrs) {
            const std::string_view n = nameOf(a);
            const std::size_t at = n.find(':');
            if (at != std::string_view::npos && n.substr(0, at) != "xmlns"
                && !Declared(n.substr(0, at)))
                return Fail(u"命名空间前缀 " + Quoted(n.substr(0, at)) + u" 未声明");
        }
    }
    // m_open holds the names of the open elements end to end, and m_openEnds where each of them
    // begins: inside <a><bc> they are "abc" and {0, 1}.
    m_openEnds.push_back(static_cast<std::uint32_t>(m_open.size()));
    m_open += qualified;
    // Callers see the local name, so "x:row" and "row" look the same to them, while m_open keeps
    // the full name for matching the end tag.
    m_name = colon ? qualified.substr(colon + 1 - nameBegin) : qualified;
    m_rootSeen = true;
    m_selfClosing = selfClosing;
    m_pos = end + 1;
    return Token::StartElement;
}

bool XmlScan::Declared(std::string_view prefix)
{
    // XML itself binds this prefix, so it needs no declaration.
    if (prefix == "xml")
        return true;
    // Most elements have the prefix the one before had.
    if (m_lastPrefix < m_prefixes.size() && m_prefixes[m_lastPrefix].first == prefix)
        return true;
    // Searched from the innermost declaration outwards. The remembered index is only a hint:
    // entries may have been dropped or replaced since, hence the bound and name tests above.
    for (std::size_t i = m_prefixes.size(); i-- > 0;)
        if (m_prefixes[i].first == prefix) {
            m_lastPrefix = i;
            return true;
        }
    return false;
}

void XmlScan::ForgetPrefixes()
{
    // Call it after the element has been popped: a prefix declared at depth 3 goes once two
    // elements are left open. Depths never fall along the list, so the ones to drop are at its
    // end.
    while (!m_prefixes.empty() && m_prefixes.back().second > m_openEnds.size())
        m_prefixes.pop_back();
}

XmlScan::Token XmlScan::EndTag(std::size_t end)
{
    std::size_t nameEnd = end;
    // White space may stand before the '>' but not before the name: "</ a>" keeps its space and
    // fails to match below.
    while (nameEnd > m_pos + 2 && IsSpace(m_buf[nameEnd - 1]))
        --nameEnd;
    const std::string_view name(m_buf.get() + m_pos + 2, nameEnd - m_pos - 2);
    if (m_openEnds.empty())
        return Fail(u"多余的结束标记 " + Quoted(name));
    // The innermost open name runs from its start to the end of m_open. This view points into
    // m_open, so the shortening comes after the comparison and the message.
    const std::string_view open = std::string_view(m_open).substr(m_openEnds.back());
    if (!SameName(name.data(), name.size(), open))
        return Fail(u"结束标记 " + Quoted(name) + u" 与开始标记 " + Quoted(open) + u" 不配对");
    m_name = LocalName(name);
    m_open.resize(m_openEnds.back());
    m_openEnds.pop_back();
    ForgetPrefixes();
    m_pos = end + 1;
    return Token::EndElement;
}

// Ordinary instructions are checked and passed over; only the XML declaration is read further.
XmlScan::Token XmlScan::Instruction(std::size_t end)
{
    // [m_pos, end]: "<?target ... ?>"
    const std::string_view body(m_buf.get() + m_pos + 2, end - 1 - (m_pos + 2));
    std::size_t n = 0;
    while (n < body.size() && IsNameChar(static_cast<unsigned char>(body[n])))
        ++n;
    const std::string_view target = body.substr(0, n);
    const auto* b = reinterpret_cast<const unsigned char*>(body.data());
    if (target.empty() || (n < body.size() && !IsSpace(body[n])) || !CharsValid(b, b + body.size()))
        return Fail(u"无效的处理指令");
    auto lower = [](std::string_view t) {
        std::string l(t);
        for (char& c : l)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return l;
    };
    // Other spellings such as "XML" are refused outright, and the declaration itself is taken only
    // at m_declAt, the first byte or the one after the UTF-8 mark.
    if (lower(target) == "xml") {
        if (target != "xml" || Offset() != m_declAt)
            return Fail(u"XML 声明不在文档开头");
        // version="1.0", then encoding and standalone where given, in that order.
        const char* const names[] = {"version", "encoding", "standalone"};
        // `next` only moves forward through the names, so a repeated, misplaced or unknown one
        // runs it to 3 and fails. Version followed by standalone takes it from 0 to 1, past
        // encoding to 2, then to 3.
        std::size_t k = n, next = 0, seen = 0;
        while (true) {
            const std::size_t before = k;
            while (k < body.size() && IsSpace(body[k]))
                ++k;
            if (k == body.size())
                break;
            std::size_t nameEnd = k;
            while (nameEnd < body.size() && IsNameChar(static_cast<unsigned char>(body[nameEnd])))
                ++nameEnd;
            const std::string_view name = body.substr(k, nameEnd - k);
            while (next < 3 && name != names[next])
                ++next;
            if (k == before || next == 3 || (seen == 0 && next != 0))
                return Fail(u"XML 声明无效");
            k = nameEnd;
            while (k < body.size() && IsSpace(body[k]))
                ++k;
            if (k == body.size() || body[k] != '=')
                return Fail(u"XML 声明无效");
            ++k;
            while (k < body.size() && IsSpace(body[k]))
                ++k;
            // Covers a missing opening quote and a missing closing one alike; the value ends at
            // the same kind of quote that opened it.
            const std::size_t close = k < body.size() && (body[k] == '"' || body[k] == '\'')
                                          ? body.find(body[k], k + 1)
                                          : std::string_view::npos;
            if (close == std::string_view::npos)
                return Fail(u"XML 声明无效");
            const std::string value = lower(body.substr(k + 1, close - k - 1));
            if ((next == 0 && value != "1.0") || (next == 2 && value != "yes" && value != "no"))
                return Fail(u"XML 声明无效（" + Utf8ToU16(names[next]) + u" 为 " + Quoted(value)
                            + u"）");
            if (next == 1 && value != "utf-8" && value != "utf8")
                return Fail(u"编码为 " + Quoted(value) + u"，只能读取 UTF-8");
            k = close + 1;
            ++next;
            ++seen;
        }
        // "<?xml?>" gets here without passing any check on its version, which must be given.
        if (seen == 0)
            return Fail(u"XML 声明无效");
    }
    m_pos = end + 1;
    return Token::Other;
}

// The reference between '&' and ';' (begin, end): false with `why` set where it is none XML
// knows without a DTD, or names a character XML does not allow.
bool XmlScan::Reference(std::size_t begin, std::size_t end, char32_t& c, std::u16string& why) const
{
    const std::string_view name(m_buf.get() + begin, end - begin);
    if (name == "amp")
        c = '&';
    else if (name == "lt")
        c = '<';
    else if (name == "gt")
        c = '>';
    else if (name == "quot")
        c = '"';
    else if (name == "apos")
        c = '\'';
    else if (name.size() >= 2 && name[0] == '#') {
        const bool hex = name[1] == 'x';
        // "#x41" leaves "41", which gives 4 * 16 + 1 = 65, the same 'A' as "#65". A capital 'X' is
        // not taken as hex and then fails as a digit.
        const std::string_view digits = name.substr(hex ? 2 : 1);
        // Eight digits at most keep the sum within 32 bits (FFFFFFFF in hex), so no overflow can
        // turn a huge number into a valid character.
        if (digits.empty() || digits.size() > 8) {
            why = u"无效的字符引用 " + Quoted("&" + std::string(name) + ";");
            return false;
        }
        std::uint32_t v = 0;
        for (const char d : digits) {
            int k = -1;
            if (d >= '0' && d <= '9')
                k = d - '0';
            else if (hex && d >= 'a' && d <= 'f')
                k = d - 'a' + 10;
            else if (hex && d >= 'A' && d <= 'F')
                k = d - 'A' + 10;
            if (k < 0) {
                why = u"无效的字符引用 " + Quoted("&" + std::string(name) + ";");
                return false;
            }
            v = v * (hex ? 16 : 10) + static_cast<std::uint32_t>(k);
        }
        c = v;
        if (!IsXmlChar(c)) {
            why = u"字符引用 " + Quoted("&" + std::string(name) + ";") + u" 不是 XML 允许的字符";
            return false;
        }
    } else {
        why = u"未定义的实体 " + Quoted("&" + std::string(name) + ";");
        return false;
    }
    return true;
}

// Appends decoded text to `out`, or just checks it when `out` is null, across as many refills as
// it takes. True means that it stopped at '<', at the end of the input or past `cap`; false means
// that Fail was called.
bool XmlScan::TextRun(std::u16string* out, std::size_t cap, bool& tooLong)
{
    while (true) {
        if (m_pos == m_end && !Refill())
            return true; // the next token says the document ended early
        const auto* b = reinterpret_cast<const unsigned char*>(m_buf.get());
        std::size_t i = m_pos;
        const std::size_t e = m_end;
        bool more = false; // a reference, line break or character goes on past the buffer
        while (i < e) {
            const unsigned char c = b[i];
            if (c == '<') {
                m_pos = i;
                return true;
            }
            // The common case: a run of plain ASCII is found first and then widened in one go. It
            // stops at ']' as well, because "]]>" has to be noticed.
            if (c >= 0x20 && c < 0x80 && c != '&' && c != ']') {
                std::size_t j = i + 1;
                while (j < e && b[j] >= 0x20 && b[j] < 0x80 && b[j] != '&' && b[j] != '<'
                       && b[j] != ']')
                    ++j;
                if (out) {
                    const std::size_t at = out->size();
                    out->resize(at + (j - i));
                    char16_t* d = out->data() + at;
                    for (std::size_t k = i; k < j; ++k)
                        *d++ = b[k];
                }
                i = j;
            } else if (c == '&') {
                // At most 16 bytes may stand between '&' and ';'. If the buffer ends within that
                // window, more is read before the reference is judged; a stray '&' thus fails
                // without a search through the rest of the text.
                const std::size_t limit = std::min(e, i + 1 + kMaxReference + 1);
                const void* semi = std::memchr(b + i + 1, ';', limit - (i + 1));
                if (!semi) {
                    if (limit == e && !m_sourceEnded) {
                        more = true;
                        break;
                    }
                    m_pos = i;
                    Fail(u"文本中有无效的引用（“&”未以“;”结束）");
                    return false;
                }
                const std::size_t stop =
                    static_cast<std::size_t>(static_cast<const unsigned char*>(semi) - b);
                char32_t ch;
                std::u16string why;
                if (!Reference(i + 1, stop, ch, why)) {
                    m_pos = i;
                    Fail(why);
                    return false;
                }
                if (out)
                    AppendChar(*out, ch);
                i = stop + 1;
            } else if (c == ']') {
                // "]]>" ends a CDATA section and may stand nowhere else.
                if (e - i < 3 && !m_sourceEnded) {
                    // Fewer than three bytes cannot show whether this is "]]>", so the decision
                    // waits. Once the input has ended, they count as ordinary text.
                    more = true;
                    break;
                }
                if (e - i >= 3 && b[i + 1] == ']' && b[i + 2] == '>') {
                    m_pos = i;
                    Fail(u"文本中有“]]>”");
                    return false;
                }
                if (out)
                    out->push_back(u']');
                ++i;
            } else if (c == '\r') {
                // A '\r' at the buffer's end may be half of "\r\n"; deciding now would turn one
                // line break into two.
                if (i + 1 == e && !m_sourceEnded) {
                    more = true;
                    break;
                }
                if (out)
                    out->push_back(u'\n');
                i += i + 1 < e && b[i + 1] == '\n' ? 2 : 1;
            } else if (c == '\n' || c == '\t') {
                if (out)
                    out->push_back(c);
                ++i;
            } else if (c < 0x20) {
                m_pos = i;
                Fail(u"文本中有 XML 不允许的字符 U+00" + std::u16string{u"0123456789ABCDEF"[c >> 4]}
                     + std::u16string{u"0123456789ABCDEF"[c & 15]});
                return false;
            } else {
                const std::size_t n = SequenceLength(c);
                if (n > 0 && e - i < n && !m_sourceEnded) {
                    more = true;
                    break;
                }
                char32_t ch;
                if (n == 0 || e - i < n || !DecodeSequence(b + i, n, ch)) {
                    m_pos = i;
                    Fail(u"文本中的字节不是有效的 UTF-8 字符（或不是 XML 允许的字符）");
                    return false;
                }
                if (out)
                    AppendChar(*out, ch);
                i += n;
            }
            // Tested after each step, so `out` can end up longer than `cap` by the last run. The
            // unread rest stays at m_pos and would come as another Characters token.
            if (out && out->size() > cap) {
                m_pos = i;
                tooLong = true;
                return true;
            }
        }
        // Everything before i is consumed; when `more` is set, the unfinished bytes from i on are
        // carried to the buffer's start by Refill.
        m_pos = i;
        if (more && !Refill()) {
            Fail(u"文档不完整（在字符中结束）");
            return false;
        }
    }
}

// Takes the name as the document spells it, prefix included. Use it after StartElement and before
// the next ReadNext, which may move the bytes that the stored positions refer to. `value` stays
// untouched when there is no such attribute.
bool XmlScan::Attribute(std::string_view name, std::string& value) const
{
    for (const Attr& a : m_attrs) {
        if (!SameName(m_buf.get() + a.name.begin, a.name.end - a.name.begin, name))
            continue;
        const char* b = m_buf.get();
        if (a.plain) {
            value.assign(b + a.value.begin, a.value.end - a.value.begin);
            return true;
        }
        value.clear();
        for (std::size_t k = a.value.begin; k < a.value.end; ++k) {
            const char c = b[k];
            if (c == '&') {
                // StartTag made sure that the ';' is there, so the result of the search needs no
                // test.
                const std::size_t semi = static_cast<std::size_t>(
                    static_cast<const char*>(std::memchr(b + k, ';', a.value.end - k)) - b);
                char32_t ch = 0;
                std::u16string why;
                Reference(k + 1, semi, ch, why); // checked when the tag was read
                AppendUtf8Char(value, ch);
                k = semi;
            } else if (c == '\r') {
                // A literal tab or line break becomes a space, "\r\n" a single one, as XML asks
                // for attribute values. One written as "&#10;" goes through the branch above and
                // stays a line break.
                value.push_back(' ');
                if (k + 1 < a.value.end && b[k + 1] == '\n')
                    ++k;
            } else if (c == '\n' || c == '\t') {
                value.push_back(' ');
            } else {
                value.push_back(c);
            }
        }
        return true;
    }
    return false;
}

// Steps through the children of the current element, passing over text and comments. Each child
// must be read to its end or skipped before the next call, or the walk goes down into it. False
// means the parent's end, the document's end or a failure.
bool XmlScan::ReadNextStartElement()
{
    while (true) {
        const Token t = ReadNext();
        if (t == Token::StartElement)
            return true;
        if (t == Token::EndElement || t == Token::EndDocument || t == Token::Invalid)
            return false;
    }
}

// Call it right after StartElement; it returns with the matching end tag consumed. "<a/>" needs no
// special case, since ReadNext supplies its end token.
void XmlScan::SkipCurrentElement()
{
    std::size_t depth = 1;
    while (depth > 0) {
        const Token t = ReadNext();
        if (t == Token::EndElement)
            --depth;
        else if (t == Token::StartElement)
            ++depth;
        else if (t == Token::EndDocument || t == Token::Invalid)
            return;
    }
}

// Joins text, references and CDATA sections up to the element's end, passing over comments. It
// appends to `out` without clearing it, and `cap` counts what was already there.
XmlScan::Text XmlScan::ReadElementText(std::u16string& out, std::size_t cap)
{
    m_text = &out;
    m_textCap = cap;
    m_textTooLong = false;
    Text result = Text::Read;
    while (true) {
        const Token t = ReadNext();
        if (t == Token::Characters) {
            // The scan stops inside the element here, with no error recorded and its end tag still
            // unread.
            if (m_textTooLong) {
                result = Text::TooLong;
                break;
            }
        } else if (t == Token::EndElement) {
            break;
        } else if (t == Token::StartElement) {
            Fail(u"元素“" + Utf8ToU16(m_name) + u"”出现在只应有文本的地方");
            result = Text::Failed;
            break;
        } else if (t != Token::Other) {
            result = Text::Failed;
            break;
        }
    }
    // Each way out of the loop passes here: a target left set would have later tokens write into
    // the caller's string, which may be gone by then.
    m_text = nullptr;
    return result;
}
