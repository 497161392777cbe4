/*
 * Turns a FormCase into indented JSON and back, with checks strict enough that a damaged or
 * foreign file ends in a message naming the place of the fault. Writing goes straight from the
 * structs through key tables that pair a JSON key with a member; reading walks the same tables, so
 * the two directions share their spelling. ReadCaseFile fetches the bytes and hands them to
 * ParseCase, which checks size, encoding, syntax, format name and version in that order before a
 * Reader takes the content apart. The Reader keeps the first error, and the case is handed over
 * once all of it has been accepted.
 */
#include "cases/CaseFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <cmath>

#include "files/WholeFile.h"

namespace {

// Reads up to the terminating zero, so it suits literals; Q16 takes its length from the view and
// needs no terminator.
QString S(const char16_t* text) { return QString::fromUtf16(text); }

// Reader::Group compares against these same words, so a changed spelling here also changes which
// files can be read.
const char* GroupKey(MediumGroup group)
{
    switch (group) {
    case MediumGroup::First:
        return "first";
    case MediumGroup::Second:
        return "second";
    case MediumGroup::None:
        break;
    }
    return "none";
}

// A number the JSON can hold; a value not known (NaN) or beyond a double is written as null.
QJsonValue NumberOrNull(double value)
{
    return std::isfinite(value) ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
}

// JSON object keys are text, so the control numbers are written in plain decimal, 1001 as "1001";
// ControlNumber accepts no other form when the page is read back.
QJsonObject PageObject(const PageInputs& page)
{
    QJsonObject fields;
    for (auto it = page.fields.cbegin(); it != page.fields.cend(); ++it)
        fields.insert(QString::number(it.key()), it.value());
    QJsonObject choices;
    for (auto it = page.choices.cbegin(); it != page.choices.cend(); ++it)
        choices.insert(QString::number(it.key()), it.value());
    QJsonArray rows;
    for (const QStringList& row : page.rows)
        rows.append(QJsonArray::fromStringList(row));
    return {{"fields", fields}, {"choices", choices}, {"rows", rows}};
}

// The keys of the file, one table for the writer and the reader.
struct IdentityKey
{
    const char* key;
    std::u16string VesselIdentity::*text;
};
// An entry added here is both written and read. A renamed key makes files already written read as
// if the field were missing, which leaves it empty without an error.
constexpr IdentityKey kIdentityKeys[] = {
    {"project", &VesselIdentity::project}, {"tag", &VesselIdentity::tag},
    {"name", &VesselIdentity::name},       {"designer", &VesselIdentity::designer},
    {"checker", &VesselIdentity::checker}, {"date", &VesselIdentity::date},
};

// A chamber's values as typed, then as read; a missing number is the chamber's default.
struct ChamberTextKey
{
    const char* key;
    std::u16string ChamberTexts::*text;
};
constexpr ChamberTextKey kChamberTextKeys[] = {
    {"pressure", &ChamberTexts::pressure},
    {"volume", &ChamberTexts::volume},
    {"innerDiameter", &ChamberTexts::innerDiameter},
    {"workingPressure", &ChamberTexts::workingPressure},
};
struct ChamberNumberKey
{
    const char* key;
    double Chamber::*number;
};
// These numbers are stored beside the typed texts, not derived from them on reading. A value
// written as null comes back as the one a default-constructed Chamber holds.
constexpr ChamberNumberKey kChamberNumberKeys[] = {
    {"p", &Chamber::p},
    {"v", &Chamber::v},
    {"innerDiameterMm", &Chamber::innerDiameterMm},
    {"pWorking", &Chamber::pWorking},
};

struct MediumTextKey
{
    const char* key;
    std::u16string ChamberMedium::*text;
};
// "source" is written only for the user's own media.
constexpr MediumTextKey kMediumTextKeys[] = {
    {"name", &ChamberMedium::name},
    {"hazards", &ChamberMedium::hazards},
    {"source", &ChamberMedium::source},
};

QString Q16(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

// The reader: the first fault stops it, with the place of the item in the file.
class Reader
{
public:
    // Empty as long as nothing has failed; ParseCase copies it into its result when a step returns
    // false.
    QString error;

    // Returns false in every case, so a check can report and leave in one statement. The place is
    // a path such as chambers[0].media[2].group.
    bool Fail(const QString& where, const QString& what)
    {
        // A later fault does not replace the first. Both parts go into one arg call, because a key
        // taken from the file may itself contain a percent sign and a digit, which a second call
        // would treat as a place to fill.
        if (error.isEmpty())
            error = S(u"“%1” %2").arg(where, what);
        return false;
    }

    // A missing key counts as an empty object, so a file may leave the part out. An explicit null
    // is not missing and is refused like any other wrong type.
    bool Object(const QJsonValue& v, const QString& where, QJsonObject* out)
    {
        if (v.isUndefined()) {
            *out = {};
            return true;
        }
        if (!v.isObject())
            return Fail(where, S(u"应为对象"));
        *out = v.toObject();
        return true;
    }
    // The limit is inclusive and is checked here, before a caller loops over the items.
    bool Array(const QJsonValue& v, const QString& where, qsizetype limit, QJsonArray* out)
    {
        if (v.isUndefined()) {
            *out = {};
            return true;
        }
        if (!v.isArray())
            return Fail(where, S(u"应为数组"));
        *out = v.toArray();
        if (out->size() > limit)
            return Fail(where, S(u"有 %1 项，超过上限 %2").arg(out->size()).arg(limit));
        return true;
    }
    // A missing key gives an empty text. The length is counted in UTF-16 units, so a character
    // outside the basic plane counts as two.
    bool Text(const QJsonValue& v, const QString& where, QString* out)
    {
        if (v.isUndefined()) {
            out->clear();
            return true;
        }
        if (!v.isString())
            return Fail(where, S(u"应为文字"));
        *out = v.toString();
        if (out->size() > kCaseMaxText)
            return Fail(where, S(u"超过 %1 个字符").arg(kCaseMaxText));
        return true;
    }
    bool Text16(const QJsonValue& v, const QString& where, std::u16string* out)
    {
        QString text;
        if (!Text(v, where, &text))
            return false;
        *out = text.toStdU16String();
        return true;
    }
    // A number or null (not known).
    bool Number(const QJsonValue& v, const QString& where, double* out, double none)
    {
        // Missing and null are treated alike: both give the caller's fallback, which is the
        // chamber's default for a chamber number and 0 for the page.
        if (v.isUndefined() || v.isNull()) {
            *out = none;
            return true;
        }
        if (!v.isDouble())
            return Fail(where, S(u"应为数字"));
        *out = v.toDouble();
        return true;
    }
    // Accepts the three words of GroupKey; a missing or empty text means no group, while any other
    // text is an error rather than a silent None.
    bool Group(const QJsonValue& v, const QString& where, MediumGroup* out)
    {
        QString key;
        if (!Text(v, where, &key))
            return false;
        for (MediumGroup g : {MediumGroup::None, MediumGroup::First, MediumGroup::Second})
            if (key == QLatin1String(GroupKey(g))) {
                *out = g;
                return true;
            }
        if (key.isEmpty()) {
            *out = MediumGroup::None;
            return true;
        }
        return Fail(where, S(u"应为 first、second 或 none"));
    }
    bool ControlNumber(const QString& key, const QString& where, int* out)
    {
        bool ok = false;
        const int id = key.toInt(&ok);
        // Comparing the number's own decimal form with the key refuses spellings such as "007" or
        // "+7", which toInt accepts. Without it two different keys could name one control, and the
        // later would overwrite the earlier.
        if (!ok || id <= 0 || id > 65535 || QString::number(id) != key)
            return Fail(where, S(u"的键“%1”不是控件编号").arg(key.left(20)));
        *out = id;
        return true;
    }

    bool Identity(const QJsonValue& v, VesselIdentity* out)
    {
        QJsonObject o;
        if (!Object(v, QStringLiteral("identity"), &o))
            return false;
        for (const IdentityKey& k : kIdentityKeys)
            if (!Text16(o.value(QLatin1String(k.key)), QStringLiteral("identity.") + k.key,
                        &(out->*k.text)))
                return false;
        return true;
    }

    // On failure the output may be partly filled, so the caller drops it.
    bool Medium(const QJsonValue& v, const QString& where, ChamberMedium* out)
    {
        QJsonObject o;
        if (!v.isObject())
            return Fail(where, S(u"应为对象"));
        o = v.toObject();
        // A medium of the user's own list says so, with its source; the table's say nothing.
        const QJsonValue own = o.value("own");
        if (!own.isUndefined() && !own.isBool())
            return Fail(where + ".own", S(u"应为 true 或 false"));
        // toBool gives false for a missing value, which matches the writer: it puts the key in for
        // own media alone.
        out->own = own.toBool();
        for (const MediumTextKey& k : kMediumTextKeys)
            if (!Text16(o.value(QLatin1String(k.key)), where + "." + k.key, &(out->*k.text)))
                return false;
        return Group(o.value("group"), where + ".group", &out->group);
    }

    // Fills the chamber as it goes and stops at the first fault, leaving it half filled; ParseCase
    // adds it to the vessel after success only.
    bool OneChamber(const QJsonValue& v, const QString& where, Chamber* out)
    {
        if (!v.isObject())
            return Fail(where, S(u"应为对象"));
        const QJsonObject o = v.toObject();
        QJsonArray media;
        QString state;
        // The short-circuit order decides which fault is reported when there are several: the
        // order of these checks, not the order in the file.
        if (!Text16(o.value("name"), where + ".name", &out->name)
            || !Group(o.value("group"), where + ".group", &out->group)
            || !Text(o.value("state"), where + ".state", &state)
            || !Array(o.value("media"), where + ".media", kCaseMaxMedia, &media))
            return false;
        for (const ChamberTextKey& k : kChamberTextKeys)
            if (!Text16(o.value(QLatin1String(k.key)), where + "." + k.key, &(out->texts.*k.text)))
                return false;
        // Source of the fallback numbers, so a changed default in Chamber also changes what an
        // absent or null number reads as.
        const Chamber defaults;
        for (const ChamberNumberKey& k : kChamberNumberKeys)
            if (!Number(o.value(QLatin1String(k.key)), where + "." + k.key, &(out->*k.number),
                        defaults.*k.number))
                return false;
        // A group given beside the media, as a list's 介质组别 gives it.
        const QJsonValue byHand = o.value("groupByHand");
        if (!byHand.isUndefined() && !byHand.isBool())
            return Fail(where + ".groupByHand", S(u"应为 true 或 false"));
        out->groupByHand = byHand.toBool();
        // The state is stored under the name MediumStateName gives it, so that function and
        // ParseMediumState have to agree for a written file to be readable.
        const std::optional<MediumState> parsed = ParseMediumState(state.toStdU16String());
        if (!parsed)
            return Fail(where + ".state", S(u"不是介质状态"));
        out->state = *parsed;
        for (qsizetype i = 0; i < media.size(); ++i) {
            ChamberMedium m;
            if (!Medium(media.at(i), where + QStringLiteral(".media[%1]").arg(i), &m))
                return false;
            out->media.push_back(std::move(m));
        }
        return true;
    }

    // Checks the shape of the inputs, not whether the page has a control of that number or how
    // many rows it can show.
    bool Page(const QJsonValue& v, const QString& where, PageInputs* out)
    {
        if (!v.isObject())
            return Fail(where, S(u"应为对象"));
        const QJsonObject o = v.toObject();
        QJsonObject fields;
        QJsonObject choices;
        QJsonArray rows;
        if (!Object(o.value("fields"), where + ".fields", &fields)
            || !Object(o.value("choices"), where + ".choices", &choices)
            || !Array(o.value("rows"), where + ".rows", kCaseMaxRows, &rows))
            return false;
        // Fields and choices are each held to the limit, not their sum, and before the loops below
        // copy anything.
        if (fields.size() > kCaseMaxFields || choices.size() > kCaseMaxFields)
            return Fail(where, S(u"的控件超过上限 %1 个").arg(kCaseMaxFields));
        for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
            int id = 0;
            QString text;
            if (!ControlNumber(it.key(), where + ".fields", &id)
                || !Text(it.value(), where + ".fields." + it.key(), &text))
                return false;
            out->fields.insert(id, text);
        }
        for (auto it = choices.constBegin(); it != choices.constEnd(); ++it) {
            int id = 0;
            if (!ControlNumber(it.key(), where + ".choices", &id))
                return false;
            if (!it.value().isBool())
                return Fail(where + ".choices." + it.key(), S(u"应为 true 或 false"));
            out->choices.insert(id, it.value().toBool());
        }
        // A row holds at most two cells and may hold fewer; its length is kept as found. Three
        // cells in the first row of the second page are reported at pages[1].rows[0].
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QString at = where + QStringLiteral(".rows[%1]").arg(i);
            QJsonArray cells;
            if (!Array(rows.at(i), at, 2, &cells))
                return false;
            if (!rows.at(i).isArray())
                return Fail(at, S(u"应为数组"));
            QStringList row;
            for (qsizetype c = 0; c < cells.size(); ++c) {
                QString text;
                if (!Text(cells.at(c), at + QStringLiteral("[%1]").arg(c), &text))
                    return false;
                row << text;
            }
            out->rows.append(row);
        }
        return true;
    }
};

} // namespace

// Builds the bytes without touching the disk. An empty casePath leaves that key out, and ParseCase
// then returns an empty path.
QByteArray WriteCase(const FormCase& formCase, const QString& casePath)
{
    const VesselIdentity& id = formCase.vessel.identity;
    QJsonArray chambers;
    for (const Chamber& c : formCase.vessel.chambers) {
        QJsonArray media;
        for (const ChamberMedium& m : c.media) {
            QJsonObject medium{{"group", GroupKey(m.group)}};
            // The member pointer singles out the source entry of the shared table. For a medium
            // that is not the user's own the key stays out, and the reader leaves the source
            // empty.
            for (const MediumTextKey& k : kMediumTextKeys)
                if (k.text != &ChamberMedium::source || m.own)
                    medium.insert(QLatin1String(k.key), Q16(m.*k.text));
            if (m.own)
                medium.insert("own", true);
            media.append(medium);
        }
        QJsonObject chamber{
            {"name", Q16(c.name)},
            {"group", GroupKey(c.group)},
            {"groupByHand", c.groupByHand},
            {"state", Q16(MediumStateName(c.state))},
            {"media", media},
        };
        for (const ChamberTextKey& k : kChamberTextKeys)
            chamber.insert(QLatin1String(k.key), Q16(c.texts.*k.text));
        for (const ChamberNumberKey& k : kChamberNumberKeys)
            chamber.insert(QLatin1String(k.key), NumberOrNull(c.*k.number));
        chambers.append(chamber);
    }
    QJsonObject identity;
    for (const IdentityKey& k : kIdentityKeys)
        identity.insert(QLatin1String(k.key), Q16(id.*k.text));
    QJsonArray pages;
    for (const PageInputs& page : formCase.pages)
        pages.append(PageObject(page));
    // The regulation is stored by its name and the groups by their words, not by enum values, so
    // reordering an enum does not change the meaning of files already written.
    QJsonObject root{
        {"format", kCaseFormat},
        {"version", kCaseVersion},
        {"identity", identity},
        {"regulation", Q16(RegulationName(formCase.vessel.regulation))},
        {"tubeMedium", GroupKey(formCase.tubeSelector)},
        {"chambers", chambers},
        {"pages", pages},
        {"page", formCase.page},
    };
    if (!casePath.isEmpty())
        root.insert("casePath", casePath);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Gives either an error text or a filled formCase. The casePath may already be set when a later
// check fails, so a caller should look at the error first.
CaseRead ParseCase(const QByteArray& bytes)
{
    CaseRead read;
    // Comes first so that an oversized input is neither decoded nor parsed. Exactly kCaseMaxBytes
    // still passes.
    if (bytes.size() > kCaseMaxBytes) {
        read.error = S(u"文件大于 %1 MB").arg(kCaseMaxBytes / (1024 * 1024));
        return read;
    }
    // Stateless makes a character cut off at the end count as an error instead of being held back
    // for a next piece of input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder does its work when the result is converted to a QString, so this has to happen
    // before hasError is asked. The JSON parser below still gets the original bytes.
    const QString decoded = utf8(bytes);
    if (utf8.hasError()) {
        read.error = S(u"不是 UTF-8 文本");
        return read;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        read.error = S(u"文件已损坏或不完整（第 %1 字节处：%2）")
                         .arg(parseError.offset)
                         .arg(parseError.errorString());
        return read;
    }
    // Tested before the version, so that valid JSON of some other kind is called a foreign file
    // and not one with a bad version.
    if (!doc.isObject() || doc.object().value("format").toString() != QLatin1String(kCaseFormat)) {
        read.error = S(u"不是 Vescat 案例文件");
        return read;
    }
    const QJsonObject root = doc.object();
    const QJsonValue version = root.value("version");
    const double number = version.toDouble(-1);
    // A missing version or one given as text fails here, as do 0 and 1.5.
    if (!version.isDouble() || number < 1 || number != std::floor(number)) {
        read.error = S(u"“version” 应为正整数");
        return read;
    }
    // A newer file is refused before its content is looked at, since its keys might mean something
    // else. Versions from 1 up to the current one go through the same reader.
    if (number > kCaseVersion) {
        read.error = S(u"文件由较新版本的 Vescat 写出（格式版本 %1），本程序只读得了版本 %2")
                         .arg(number)
                         .arg(kCaseVersion);
        return read;
    }

    Reader r;
    FormCase c;
    QString regulation;
    QJsonArray chambers;
    QJsonArray pages;
    double page = 0;
    if (!r.Identity(root.value("identity"), &c.vessel.identity)
        || !r.Text(root.value("regulation"), QStringLiteral("regulation"), &regulation)
        || !r.Group(root.value("tubeMedium"), QStringLiteral("tubeMedium"), &c.tubeSelector)
        || !r.Array(root.value("chambers"), QStringLiteral("chambers"), kCaseMaxChambers, &chambers)
        || !r.Array(root.value("pages"), QStringLiteral("pages"), kCaseMaxPages, &pages)
        || !r.Number(root.value("page"), QStringLiteral("page"), &page, 0.0)
        || !r.Text(root.value("casePath"), QStringLiteral("casePath"), &read.casePath)) {
        read.error = r.error;
        return read;
    }
    // A file without a regulation is accepted and keeps the edition a default FormCase has; an
    // unknown name is refused, because the edition would otherwise be replaced silently.
    bool known = regulation.isEmpty();
    for (Regulation edition : {Regulation::R0004_2009, Regulation::TSG21_2016})
        if (regulation.toStdU16String() == RegulationName(edition)) {
            c.vessel.regulation = edition;
            known = true;
        }
    if (!known) {
        r.Fail(QStringLiteral("regulation"), S(u"不是本程序的法规版本"));
        read.error = r.error;
        return read;
    }
    // The range is checked while the value is still a double: converting something like 1e300 to
    // int would be undefined. 4 passes, 5 and 2.5 do not, and a missing page has become 0.
    if (!(page >= 0 && page < 5) || page != std::floor(page)) {
        read.error = S(u"“page” 应为 0 到 4 的页号");
        return read;
    }
    c.page = static_cast<int>(page);
    for (qsizetype i = 0; i < chambers.size(); ++i) {
        Chamber chamber;
        if (!r.OneChamber(chambers.at(i), QStringLiteral("chambers[%1]").arg(i), &chamber)) {
            read.error = r.error;
            return read;
        }
        c.vessel.chambers.push_back(std::move(chamber));
    }
    for (qsizetype i = 0; i < pages.size(); ++i) {
        PageInputs inputs;
        if (!r.Page(pages.at(i), QStringLiteral("pages[%1]").arg(i), &inputs)) {
            read.error = r.error;
            return read;
        }
        c.pages.append(std::move(inputs));
    }
    // Set last, so none of the early returns above hands out a partly read case.
    read.formCase = std::move(c);
    return read;
}

// Reading and parsing faults come back the same way, as an error text in the CaseRead.
CaseRead ReadCaseFile(const QString& path)
{
    // A file the user picked: followed through links as editors do, never a pipe, a device or a
    // folder, and bounded.
    const FileRead file = ReadBounded(path, kCaseMaxBytes, FileKind::UserNamed);
    if (!file) {
        CaseRead read;
        // Uses the wording of ParseCase's own size check, so the user sees one message for a file
        // that is too large; other failures carry the reader's reason.
        read.error = file.status == FileReadStatus::TooLarge
                         ? S(u"文件大于 %1 MB").arg(kCaseMaxBytes / (1024 * 1024))
                         : QString::fromStdString(file.reason);
        return read;
    }
    return ParseCase(QByteArray::fromStdString(file.bytes));
}
