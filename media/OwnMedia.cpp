#include "media/OwnMedia.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>

#include "classify/NumberText.h"

namespace {

// --- UTF-8 -------------------------------------------------------------------------------------

void AppendUtf8(std::string& out, char32_t c)
{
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

void AppendUtf16(std::u16string& out, char32_t c)
{
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

// --- A bounded JSON reader ---------------------------------------------------------------------
// Only what the file needs, and nothing unbounded: nesting is limited, strings are kept as UTF-16,
// numbers are not read beyond their syntax.

constexpr int kMaxDepth = 8;
// Values of a whole file: a list at its largest holds far fewer, and each costs memory.
constexpr std::size_t kMaxValues = 1000000;

struct Json
{
    enum Type { Null, Bool, Number, String, Array, Object } type = Null;
    bool boolean = false;
    double number = 0;
    std::u16string string;
    std::vector<Json> items;
    // An object's members, keys and values apart (a pair would need Json complete here).
    std::vector<std::u16string> keys;
    std::vector<Json> values;

    const Json* Member(std::u16string_view key) const
    {
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (keys[i] == key)
                return &values[i];
        return nullptr;
    }
};

class JsonReader
{
public:
    explicit JsonReader(std::string_view text) : m_text(text) {}

    bool Read(Json& out)
    {
        SkipSpace();
        if (!Value(out, 0))
            return false;
        SkipSpace();
        return m_pos == m_text.size();
    }

private:
    void SkipSpace()
    {
        while (m_pos < m_text.size()
               && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' || m_text[m_pos] == '\n'
                   || m_text[m_pos] == '\r'))
            ++m_pos;
    }
    bool Take(char c)
    {
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    bool Word(std::string_view w)
    {
        if (m_text.substr(m_pos, w.size()) != w)
            return false;
        m_pos += w.size();
        return true;
    }

    bool Value(Json& out, int depth)
    {
        if (m_pos >= m_text.size() || depth > kMaxDepth || ++m_values > kMaxValues)
            return false;
        const char c = m_text[m_pos];
        if (c == '{')
            return ObjectValue(out, depth);
        if (c == '[')
            return ArrayValue(out, depth);
        if (c == '"') {
            out.type = Json::String;
            return StringValue(out.string);
        }
        if (Word("true")) {
            out.type = Json::Bool;
            out.boolean = true;
            return true;
        }
        if (Word("false")) {
            out.type = Json::Bool;
            return true;
        }
        if (Word("null"))
            return true;
        return NumberValue(out);
    }

    bool ObjectValue(Json& out, int depth)
    {
        out.type = Json::Object;
        ++m_pos;
        SkipSpace();
        if (Take('}'))
            return true;
        for (;;) {
            SkipSpace();
            std::u16string key;
            if (!StringValue(key))
                return false;
            SkipSpace();
            if (!Take(':'))
                return false;
            SkipSpace();
            Json value;
            if (!Value(value, depth + 1))
                return false;
            out.keys.push_back(std::move(key));
            out.values.push_back(std::move(value));
            SkipSpace();
            if (Take('}'))
                return true;
            if (!Take(','))
                return false;
        }
    }

    bool ArrayValue(Json& out, int depth)
    {
        out.type = Json::Array;
        ++m_pos;
        SkipSpace();
        if (Take(']'))
            return true;
        for (;;) {
            SkipSpace();
            Json value;
            if (!Value(value, depth + 1))
                return false;
            out.items.push_back(std::move(value));
            SkipSpace();
            if (Take(']'))
                return true;
            if (!Take(','))
                return false;
        }
    }

    bool NumberValue(Json& out)
    {
        const std::size_t start = m_pos;
        Take('-');
        const std::size_t digits = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9')
            ++m_pos;
        if (m_pos == digits)
            return false;
        if (Take('.')) {
            const std::size_t fraction = m_pos;
            while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9')
                ++m_pos;
            if (m_pos == fraction)
                return false;
        }
        if (m_pos < m_text.size() && (m_text[m_pos] == 'e' || m_text[m_pos] == 'E')) {
            ++m_pos;
            if (!Take('+'))
                Take('-');
            const std::size_t exponent = m_pos;
            while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9')
                ++m_pos;
            if (m_pos == exponent)
                return false;
        }
        out.type = Json::Number;
        const auto [end, ec] =
            std::from_chars(m_text.data() + start, m_text.data() + m_pos, out.number);
        (void)end;
        if (ec != std::errc())
            out.number = 0; // out of range: only the version is a number, and it is checked
        return true;
    }

    bool Hex4(char32_t& c)
    {
        if (m_pos + 4 > m_text.size())
            return false;
        c = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = m_text[m_pos++];
            c <<= 4;
            if (h >= '0' && h <= '9')
                c |= static_cast<char32_t>(h - '0');
            else if (h >= 'a' && h <= 'f')
                c |= static_cast<char32_t>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                c |= static_cast<char32_t>(h - 'A' + 10);
            else
                return false;
        }
        return true;
    }

    bool StringValue(std::u16string& out)
    {
        if (!Take('"'))
            return false;
        std::string raw; // the UTF-8 between escapes
        auto flush = [&]() {
            std::u16string part;
            if (!FromUtf8(raw, part))
                return false;
            out += part;
            raw.clear();
            return true;
        };
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos++];
            if (c == '"')
                return flush();
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c != '\\') {
                raw.push_back(c);
                continue;
            }
            if (!flush() || m_pos >= m_text.size())
                return false;
            const char e = m_text[m_pos++];
            switch (e) {
            case '"':
            case '\\':
            case '/':
                out.push_back(static_cast<char16_t>(e));
                break;
            case 'b':
                out.push_back(u'\b');
                break;
            case 'f':
                out.push_back(u'\f');
                break;
            case 'n':
                out.push_back(u'\n');
                break;
            case 'r':
                out.push_back(u'\r');
                break;
            case 't':
                out.push_back(u'\t');
                break;
            case 'u': {
                char32_t unit = 0;
                if (!Hex4(unit))
                    return false;
                // Surrogates only in pairs: the text must stay well-formed.
                if (unit >= 0xDC00 && unit <= 0xDFFF)
                    return false;
                if (unit >= 0xD800 && unit <= 0xDBFF) {
                    char32_t low = 0;
                    if (!Word("\\u") || !Hex4(low) || low < 0xDC00 || low > 0xDFFF)
                        return false;
                    out.push_back(static_cast<char16_t>(unit));
                    out.push_back(static_cast<char16_t>(low));
                } else {
                    out.push_back(static_cast<char16_t>(unit));
                }
                break;
            }
            default:
                return false;
            }
        }
        return false;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    std::size_t m_values = 0;
};

void AppendJsonString(std::string& out, std::u16string_view text)
{
    out.push_back('"');
    std::string utf8 = ToUtf8(text);
    for (char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                constexpr char kHex[] = "0123456789abcdef";
                out += "\\u00";
                out.push_back(kHex[(c >> 4) & 0xF]);
                out.push_back(kHex[c & 0xF]);
            } else {
                out.push_back(c);
            }
        }
    }
    out.push_back('"');
}

std::u16string EntryFault(std::size_t index, std::u16string_view fault)
{
    return u"第 " + ToU16(std::to_string(index + 1)) + u" 条：" + std::u16string(fault);
}

// A control character, a line or paragraph separator, or a lone surrogate: none belongs in a
// medium's name and each would garble the list or the record.
bool HasBadCharacter(std::u16string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029)
            return true;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return true;
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return true;
        }
    }
    return false;
}

std::u16string TextFault(std::u16string_view what, std::u16string_view text, std::size_t max)
{
    if (text.size() > max)
        return std::u16string(what) + u"过长（超过 " + ToU16(std::to_string(max)) + u" 字）";
    if (HasBadCharacter(text))
        return std::u16string(what) + u"含控制字符";
    if (!text.empty() && TrimWideSpace(text).size() != text.size())
        return std::u16string(what) + u"首尾有空白";
    return {};
}

constexpr std::pair<std::u16string_view, OwnToxicity> kToxicityTexts[] = {
    {u"无", OwnToxicity::None},   {u"轻度", OwnToxicity::Mild},    {u"中度", OwnToxicity::Moderate},
    {u"高度", OwnToxicity::High}, {u"极度", OwnToxicity::Extreme},
};

} // namespace

std::string ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00
            && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

bool FromUtf8(std::string_view bytes, std::u16string& text)
{
    text.clear();
    text.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        int extra = 0;
        char32_t c = 0;
        char32_t least = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1;
            c = b & 0x1F;
            least = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            c = b & 0x0F;
            least = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            c = b & 0x07;
            least = 0x10000;
        } else {
            return false;
        }
        if (extra > 0 && i + static_cast<std::size_t>(extra) >= bytes.size())
            return false;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and code points past Unicode are not UTF-8.
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        AppendUtf16(text, c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

std::u16string_view OwnToxicityText(OwnToxicity toxicity)
{
    for (const auto& [text, t] : kToxicityTexts)
        if (t == toxicity)
            return text;
    return {};
}

MediumGroup OwnMediumGroup(const OwnMedium& medium)
{
    if (medium.explosive || medium.toxicity == OwnToxicity::Extreme
        || medium.toxicity == OwnToxicity::High)
        return MediumGroup::First;
    return MediumGroup::Second;
}

std::u16string OwnMediumHazards(const OwnMedium& medium)
{
    std::u16string hazards;
    if (medium.toxicity != OwnToxicity::None)
        hazards = std::u16string(OwnToxicityText(medium.toxicity)) + u"危害";
    if (medium.explosive) {
        if (!hazards.empty())
            hazards += u"、";
        hazards += u"爆炸危害";
    }
    return hazards;
}

std::u16string OwnMediumFault(const OwnMedium& medium)
{
    if (TrimWideSpace(medium.name).empty())
        return u"名称为空";
    if (std::u16string f = TextFault(u"名称", medium.name, kMaxOwnNameLength); !f.empty())
        return f;
    if (medium.aliases.size() > kMaxOwnAliases)
        return u"别名过多（超过 " + ToU16(std::to_string(kMaxOwnAliases)) + u" 个）";
    std::unordered_set<std::u16string> seen{medium.name};
    for (const std::u16string& alias : medium.aliases) {
        if (TrimWideSpace(alias).empty())
            return u"别名为空";
        if (std::u16string f = TextFault(u"别名", alias, kMaxOwnNameLength); !f.empty())
            return f;
        if (!seen.insert(alias).second)
            return u"别名“" + alias + u"”重复";
    }
    return TextFault(u"来源说明", medium.source, kMaxOwnSourceLength);
}

std::u16string OwnMediaFault(const std::vector<OwnMedium>& media)
{
    if (media.size() > kMaxOwnMedia)
        return u"条目过多（超过 " + ToU16(std::to_string(kMaxOwnMedia)) + u" 条）";
    std::unordered_set<std::u16string_view> names;
    for (std::size_t i = 0; i < media.size(); ++i) {
        if (std::u16string f = OwnMediumFault(media[i]); !f.empty())
            return EntryFault(i, f);
        if (!names.insert(media[i].name).second)
            return EntryFault(i, u"名称“" + media[i].name + u"”与前面的条目重复");
    }
    return {};
}

OwnMediaRead ReadOwnMedia(std::string_view utf8)
{
    OwnMediaRead read;
    // A byte-order mark is tolerated: editors on Windows write one.
    if (utf8.substr(0, 3) == "\xEF\xBB\xBF")
        utf8.remove_prefix(3);
    std::u16string check;
    if (!FromUtf8(utf8, check)) {
        read.fault = u"不是 UTF-8 文本";
        return read;
    }
    Json root;
    if (!JsonReader(utf8).Read(root)) {
        read.fault = u"不是有效的 JSON";
        return read;
    }
    const Json* format = root.type == Json::Object ? root.Member(u"format") : nullptr;
    if (!format || format->type != Json::String
        || ToUtf8(format->string) != std::string(kOwnMediaFormat)) {
        read.fault = u"不是 Vescat 的自定义介质文件";
        return read;
    }
    const Json* version = root.Member(u"version");
    // Bounded before it is taken as a whole number: a huge one does not fit an int.
    if (!version || version->type != Json::Number || !(version->number >= 1)
        || !(version->number <= 1e6)
        || version->number != static_cast<double>(static_cast<int>(version->number))) {
        read.fault = u"文件版本无效";
        return read;
    }
    if (version->number > kOwnMediaVersion) {
        read.fault = u"文件版本 " + ToU16(std::to_string(static_cast<int>(version->number)))
                     + u" 新于本程序所能读取的版本 " + ToU16(std::to_string(kOwnMediaVersion));
        return read;
    }
    const Json* media = root.Member(u"media");
    if (!media || media->type != Json::Array) {
        read.fault = u"缺少介质列表 media";
        return read;
    }
    if (media->items.size() > kMaxOwnMedia) {
        read.fault = u"条目过多（超过 " + ToU16(std::to_string(kMaxOwnMedia)) + u" 条）";
        return read;
    }
    for (std::size_t i = 0; i < media->items.size(); ++i) {
        const Json& entry = media->items[i];
        const auto fail = [&](std::u16string_view why) {
            read.fault = EntryFault(i, why);
            read.media.clear();
            return read;
        };
        if (entry.type != Json::Object)
            return fail(u"不是对象");
        OwnMedium m;
        const Json* name = entry.Member(u"name");
        if (!name || name->type != Json::String)
            return fail(u"缺少名称 name");
        m.name = name->string;
        if (const Json* aliases = entry.Member(u"aliases")) {
            if (aliases->type != Json::Array)
                return fail(u"别名 aliases 不是列表");
            for (const Json& a : aliases->items) {
                if (a.type != Json::String)
                    return fail(u"别名不是文字");
                m.aliases.push_back(a.string);
            }
        }
        if (const Json* toxicity = entry.Member(u"toxicity")) {
            bool known = false;
            for (const auto& [text, t] : kToxicityTexts) {
                if (toxicity->type == Json::String && toxicity->string == text) {
                    m.toxicity = t;
                    known = true;
                }
            }
            if (!known)
                return fail(u"毒性 toxicity 应为 极度、高度、中度、轻度 或 无");
        }
        if (const Json* explosive = entry.Member(u"explosive")) {
            if (explosive->type != Json::Bool)
                return fail(u"易爆 explosive 应为 true 或 false");
            m.explosive = explosive->boolean;
        }
        if (const Json* source = entry.Member(u"source")) {
            if (source->type != Json::String)
                return fail(u"来源 source 不是文字");
            m.source = source->string;
        }
        read.media.push_back(std::move(m));
    }
    read.fault = OwnMediaFault(read.media);
    read.ok = read.fault.empty();
    if (!read.ok)
        read.media.clear();
    return read;
}

const OwnMedium* FindOwnMedium(const std::vector<OwnMedium>& media, std::u16string_view name)
{
    const std::u16string_view key = TrimWideSpace(name);
    for (const OwnMedium& m : media)
        if (m.name == key)
            return &m;
    for (const OwnMedium& m : media)
        for (const std::u16string& alias : m.aliases)
            if (alias == key)
                return &m;
    return nullptr;
}

std::string WriteOwnMedia(const std::vector<OwnMedium>& media)
{
    std::string out = "{\n  \"format\": \"";
    out += kOwnMediaFormat;
    out += "\",\n  \"version\": " + std::to_string(kOwnMediaVersion) + ",\n  \"media\": [";
    for (std::size_t i = 0; i < media.size(); ++i) {
        const OwnMedium& m = media[i];
        out += i ? ",\n    {" : "\n    {";
        out += "\"name\": ";
        AppendJsonString(out, m.name);
        out += ", \"aliases\": [";
        for (std::size_t k = 0; k < m.aliases.size(); ++k) {
            if (k)
                out += ", ";
            AppendJsonString(out, m.aliases[k]);
        }
        out += "], \"toxicity\": ";
        AppendJsonString(out, OwnToxicityText(m.toxicity));
        out += m.explosive ? ", \"explosive\": true" : ", \"explosive\": false";
        out += ", \"source\": ";
        AppendJsonString(out, m.source);
        out += "}";
    }
    out += media.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

std::filesystem::path StandardOwnMediaPath(const EnvironmentLookup& env, DataFolderRules rules)
{
    const std::filesystem::path folder = DataFolder(env, rules);
    return folder.empty() ? folder : folder / "Vescat_MEDIA.json";
}

std::filesystem::path StandardOwnMediaPath()
{
    const std::filesystem::path folder = DataFolder();
    return folder.empty() ? folder : folder / "Vescat_MEDIA.json";
}

OwnMediaFileRead ReadOwnMediaFileAt(const std::filesystem::path& path, FileKind kind)
{
    OwnMediaFileRead out;
    const FileRead file = ReadFileBounded(path, kMaxOwnMediaFileBytes, kind);
    if (file.status == FileReadStatus::Missing)
        return out;
    out.found = true;
    if (!file) {
        if (kind == FileKind::Own)
            out.fault = u"不是本用户的普通文件，或大于 16 MB";
        else
            FromUtf8(file.reason, out.fault);
        return out;
    }
    OwnMediaRead read = ReadOwnMedia(file.bytes);
    if (read.ok)
        out.media = std::move(read.media);
    else
        out.fault = std::move(read.fault);
    return out;
}
