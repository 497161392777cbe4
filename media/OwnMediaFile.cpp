/*
 * Turns the JSON text of a media list into OwnMedium entries and back, and reads such a text from
 * disk. The checks on a text run from the outside in: encoding and size, JSON, format name,
 * version, number of entries, each entry, then the list as a whole. The first fault ends the
 * reading, and its words come back with an empty list. A path read goes through the bounded file
 * reader first and hands its bytes to the same checks. Writer and reader share the key names, so a
 * key renamed here changes both.
 */
#include "media/OwnMediaFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include "classify/NumberText.h"
#include "classify/Utf8.h"

namespace {

// The keys of the file, one table for the writer and the reader.
constexpr char kFormatKey[] = "format";
constexpr char kVersionKey[] = "version";
constexpr char kMediaKey[] = "media";
constexpr char kAliasesKey[] = "aliases";
constexpr char kToxicityKey[] = "toxicity";
constexpr char kExplosiveKey[] = "explosive";

// Ties a JSON key to a text member of OwnMedium. The member pointer lets one loop write the field
// and another read it, so a further text field needs only a row in the table.
struct TextKey
{
    const char* key;
    std::u16string OwnMedium::*text;
    bool required;
    const char16_t* fault; // when it is not text, or missing though required
};
constexpr TextKey kTextKeys[] = {
    {"name", &OwnMedium::name, true, u"缺少名称 name"},
    {"source", &OwnMedium::source, false, u"来源 source 不是文字"},
};

QString Q16(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

// The order of the inserts does not show in the file: QJsonObject keeps its keys sorted, so an
// entry starts with aliases and ends with toxicity.
QJsonObject EntryObject(const OwnMedium& m)
{
    QJsonObject entry;
    for (const TextKey& k : kTextKeys)
        entry.insert(QLatin1String(k.key), Q16(m.*k.text));
    QJsonArray aliases;
    for (const std::u16string& a : m.aliases)
        aliases.append(Q16(a));
    entry.insert(QLatin1String(kAliasesKey), aliases);
    entry.insert(QLatin1String(kToxicityKey), Q16(OwnToxicityText(m.toxicity)));
    entry.insert(QLatin1String(kExplosiveKey), m.explosive);
    return entry;
}

// The entry's medium, or the reason it is not one.
std::u16string ReadEntry(const QJsonValue& value, OwnMedium& m)
{
    if (!value.isObject())
        return u"不是对象";
    const QJsonObject entry = value.toObject();
    for (const TextKey& k : kTextKeys) {
        const QJsonValue v = entry.value(QLatin1String(k.key));
        // Only an absent key is skipped, leaving the member at its default. A JSON null is not
        // undefined and is refused below as not text.
        if (v.isUndefined() && !k.required)
            continue;
        if (!v.isString())
            return k.fault;
        m.*k.text = v.toString().toStdU16String();
    }
    if (const QJsonValue aliases = entry.value(QLatin1String(kAliasesKey));
        !aliases.isUndefined()) {
        if (!aliases.isArray())
            return u"别名 aliases 不是列表";
        for (const QJsonValue a : aliases.toArray()) {
            if (!a.isString())
                return u"别名不是文字";
            m.aliases.push_back(a.toString().toStdU16String());
        }
    }
    if (const QJsonValue t = entry.value(QLatin1String(kToxicityKey)); !t.isUndefined()) {
        // A value that is not text and a word that is not known both end as nullopt, and so share
        // one fault.
        const std::optional<OwnToxicity> toxicity =
            t.isString() ? OwnToxicityOfText(t.toString().toStdU16String()) : std::nullopt;
        if (!toxicity)
            return u"毒性 toxicity 应为 极度、高度、中度、轻度 或 无";
        m.toxicity = *toxicity;
    }
    if (const QJsonValue e = entry.value(QLatin1String(kExplosiveKey)); !e.isUndefined()) {
        if (!e.isBool())
            return u"易爆 explosive 应为 true 或 false";
        m.explosive = e.toBool();
    }
    // An empty reason means the entry was taken.
    return {};
}

} // namespace

OwnMediaRead ReadOwnMedia(std::string_view utf8)
{
    OwnMediaRead read;
    // A byte-order mark is tolerated: editors on Windows write one.
    if (utf8.substr(0, 3) == "\xEF\xBB\xBF")
        utf8.remove_prefix(3);
    // Qt's reader would put U+FFFD for bytes that are not UTF-8: they are refused first.
    if (!IsValidUtf8(utf8)) {
        read.fault = u"不是 UTF-8 文本";
        return read;
    }
    if (utf8.size() > kMaxOwnMediaFileBytes) {
        read.fault = u"大于 16 MB";
        return read;
    }
    QJsonParseError error;
    // fromRawData wraps the caller's bytes without copying them, so they must stay in place while
    // the parser runs.
    const QJsonDocument doc = QJsonDocument::fromJson(
        QByteArray::fromRawData(utf8.data(), qsizetype(utf8.size())), &error);
    if (error.error != QJsonParseError::NoError) {
        read.fault = u"不是有效的 JSON";
        return read;
    }
    // A root that is an array gives an empty object here; isObject() then refuses it.
    const QJsonObject root = doc.object();
    if (!doc.isObject()
        || root.value(QLatin1String(kFormatKey)) != QLatin1String(kOwnMediaFormat.data())) {
        read.fault = u"不是 Vescat 的自定义介质文件";
        return read;
    }
    const QJsonValue versionValue = root.value(QLatin1String(kVersionKey));
    // A version of 1.5 becomes 1 as an int, differs from itself and is refused; 2 passes here and
    // is refused below as newer.
    const double version = versionValue.toDouble(0.0);
    // Bounded before it is taken as a whole number: a huge one does not fit an int.
    if (!versionValue.isDouble() || !(version >= 1) || !(version <= 1e6)
        || version != static_cast<double>(static_cast<int>(version))) {
        read.fault = u"文件版本无效";
        return read;
    }
    if (version > kOwnMediaVersion) {
        read.fault = u"文件版本 " + ToU16(std::to_string(static_cast<int>(version)))
                     + u" 新于本程序所能读取的版本 " + ToU16(std::to_string(kOwnMediaVersion));
        return read;
    }
    const QJsonValue mediaValue = root.value(QLatin1String(kMediaKey));
    if (!mediaValue.isArray()) {
        read.fault = u"缺少介质列表 media";
        return read;
    }
    const QJsonArray media = mediaValue.toArray();
    // Checked before the reserve, so the file's own count cannot ask for unbounded memory.
    if (static_cast<std::size_t>(media.size()) > kMaxOwnMedia) {
        read.fault = u"条目过多（超过 " + ToU16(std::to_string(kMaxOwnMedia)) + u" 条）";
        return read;
    }
    read.media.reserve(static_cast<std::size_t>(media.size()));
    for (qsizetype i = 0; i < media.size(); ++i) {
        OwnMedium m;
        if (const std::u16string why = ReadEntry(media.at(i), m); !why.empty()) {
            read.fault = OwnEntryFault(static_cast<std::size_t>(i), why);
            read.media.clear();
            return read;
        }
        read.media.push_back(std::move(m));
    }
    // Runs once all entries are in, since it judges the list as a whole; an empty text means it is
    // accepted.
    read.fault = OwnMediaFault(read.media);
    read.ok = read.fault.empty();
    if (!read.ok)
        read.media.clear();
    return read;
}

// The outer object is laid out by hand because QJsonDocument would sort its keys and, when
// indenting, spread an entry over several lines.
std::string WriteOwnMedia(const std::vector<OwnMedium>& media)
{
    // One entry a line, so that a team's copies compare line by line.
    std::string out = std::string("{\n  \"") + kFormatKey + "\": \"" + std::string(kOwnMediaFormat)
                      + "\",\n  \"" + kVersionKey + "\": " + std::to_string(kOwnMediaVersion)
                      + ",\n  \"" + kMediaKey + "\": [";
    for (std::size_t i = 0; i < media.size(); ++i) {
        // The comma goes before every entry but the first, so none trails the last; an empty list
        // closes on the same line as "[]".
        out += i ? ",\n    " : "\n    ";
        out += QJsonDocument(EntryObject(media[i])).toJson(QJsonDocument::Compact).toStdString();
    }
    out += media.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

OwnMediaFileRead ReadOwnMediaFileAt(const std::filesystem::path& path, FileKind kind)
{
    OwnMediaFileRead out;
    const FileRead file = ReadFileBounded(path, kMaxOwnMediaFileBytes, kind);
    if (file.status == FileReadStatus::Missing)
        return out;
    // Set before the read is judged, so a refused file counts as found and differs from a missing
    // one.
    out.found = true;
    if (!file) {
        if (kind == FileKind::Own)
            out.fault = u"不是本用户的普通文件，或大于 16 MB";
        else
            out.fault = Utf8ToU16(file.reason);
        return out;
    }
    OwnMediaRead read = ReadOwnMedia(file.bytes);
    if (read.ok)
        out.media = std::move(read.media);
    else
        out.fault = std::move(read.fault);
    return out;
}
