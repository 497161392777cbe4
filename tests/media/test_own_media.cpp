/*
 * Checks how a user's own list of media is written, read back, searched beside the built-in table,
 * listed by hazard class and imported from disk. Text goes through WriteOwnMedia and ReadOwnMedia,
 * and the resulting kind of OwnMedium vector is handed to SearchMedia and ClassListing, whose
 * MediumRow results are then graded by PickedGroup or turned into a medium by MediumOfRow. Slots
 * ending in _data fill a table that Qt Test feeds, row by row, to the slot of the same name. The
 * cases share no members; the path test alone changes process-wide state, namely Qt's test mode
 * and an environment variable, and puts it back before it judges the result.
 */
#include <QtTest>

#include "TestSupport.h"
#include "files/FileHazards.h"
#include "media/MediumLookUp.h"
#include "media/MediumSearch.h"
#include "media/OwnMediaFile.h"
#include "media/OwnMediaStore.h"

namespace {

// The length is passed along, so the view needs no terminating zero and an empty view gives an
// empty string.
QString Q16(std::u16string_view s) { return QString::fromUtf16(s.data(), qsizetype(s.size())); }

// The parameters put the often omitted aliases and source last; the braces below restore the field
// order of OwnMedium, where the aliases come second.
OwnMedium Own(std::u16string name, OwnToxicity toxicity, bool explosive,
              std::vector<std::u16string> aliases = {}, std::u16string source = {})
{
    return {std::move(name), std::move(aliases), toxicity, explosive, std::move(source)};
}

// Joins three fields of a row so that one comparison covers them, as in "自5 / 某溶剂 / 轻度". The own
// flag, the note and besideTable are not in the text and need checks of their own.
QStringList Texts(const std::vector<MediumRow>& rows)
{
    QStringList out;
    for (const MediumRow& r : rows)
        out << Q16(r.number) + QStringLiteral(" / ") + Q16(r.name) + QStringLiteral(" / ")
                   + Q16(r.attribute);
    return out;
}

} // namespace

class OwnMediaTest : public QObject
{
    Q_OBJECT
private slots:
    void file_round_trip_keeps_every_text();
    void refused_files_data();
    void refused_files();
    void search_lists_own_media_beside_the_table();
    void class_listings_add_own_media_of_their_class();
    void not_found_says_what_to_do_and_names_common_media_data();
    void not_found_says_what_to_do_and_names_common_media();
    void standard_place_agrees_with_the_panel();
    void import_reads_the_file_the_user_picked_data();
    void import_reads_the_file_the_user_picked();
};

void OwnMediaTest::file_round_trip_keeps_every_text()
{
    // Quotes, backslashes, characters outside the BMP and the table's own punctuation survive.
    const std::vector<OwnMedium> media = {
        Own(u"某介质", OwnToxicity::High, false, {u"介质A", u"\"引号\"\\"}, u"HG/T 20660-2017"),
        Own(u"𠮷烷", OwnToxicity::None, true, {}, u"企业介质表 第3版"),
        Own(u"氨", OwnToxicity::Mild, false),
    };
    const std::string text = WriteOwnMedia(media);
    const OwnMediaRead read = ReadOwnMedia(text);
    QVERIFY2(read.ok, qPrintable(Q16(read.fault)));
    // Compares whole entries in order, so a lost alias, a changed source or a reordered list fails
    // as well as a damaged name.
    QVERIFY(read.media == media);
    // An empty list is a valid file: what is written for no media must read back without a fault.
    QVERIFY(ReadOwnMedia(WriteOwnMedia({})).ok);
    // An editor's byte-order mark is taken.
    QVERIFY(ReadOwnMedia("\xEF\xBB\xBF" + text).ok);
    // Either hazard is enough for the first group: the first medium gets there by high toxicity
    // alone, the second by being explosive with no toxicity. Mild toxicity without explosiveness
    // leaves the third in the second group.
    QCOMPARE(int(OwnMediumGroup(media[0])), int(MediumGroup::First));
    QCOMPARE(int(OwnMediumGroup(media[1])), int(MediumGroup::First));
    QCOMPARE(int(OwnMediumGroup(media[2])), int(MediumGroup::Second));
}

void OwnMediaTest::refused_files_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("fault"); // a part of the message
    // Leaves the media array and the root object open, so a row meant to be well-formed JSON has
    // to end with "]}".
    const QByteArray head = R"({"format":"vescat-own-media","version":1,"media":[)";
    // clang-format off
    QTest::newRow("empty")           << QByteArray() << QStringLiteral("JSON");
    // The JSON around the bad byte is well formed, so the encoding is what has to be refused.
    QTest::newRow("not UTF-8")       << QByteArray("{\"a\":\"\xff\"}") << QStringLiteral("UTF-8");
    QTest::newRow("truncated")       << head + R"({"name":"甲")" << QStringLiteral("JSON");
    QTest::newRow("trailing")        << head + "]} x" << QStringLiteral("JSON");
    QTest::newRow("foreign")         << QByteArray(R"({"media":[]})") << QStringLiteral("不是 Vescat");
    QTest::newRow("array root")      << QByteArray("[]") << QStringLiteral("不是 Vescat");
    QTest::newRow("newer version")   << QByteArray(R"({"format":"vescat-own-media","version":2,"media":[]})") << QStringLiteral("新于");
    // A name of blanks counts as empty, and entries are numbered from 1 in the messages.
    QTest::newRow("empty name")      << head + R"({"name":"  "}]})" << QStringLiteral("第 1 条：名称为空");
    QTest::newRow("control char")    << head + R"({"name":"甲"},{"name":"乙\u0007"}]})" << QStringLiteral("第 2 条：名称含控制字符");
    // The raw string keeps the backslash, so the parser receives the JSON escape of half a
    // surrogate pair and not a broken byte sequence.
    QTest::newRow("lone surrogate")  << head + R"({"name":"\ud800"}]})" << QStringLiteral("第 1 条：名称含控制字符");
    // The later of two equal names is the one reported, hence entry 2.
    QTest::newRow("duplicate")       << head + R"({"name":"甲"},{"name":"甲"}]})" << QStringLiteral("第 2 条：名称“甲”与前面的条目重复");
    QTest::newRow("bad toxicity")    << head + R"({"name":"甲","toxicity":"剧毒"}]})" << QStringLiteral("toxicity");
    QTest::newRow("bad explosive")   << head + R"({"name":"甲","explosive":"是"}]})" << QStringLiteral("explosive");
    // Fifty levels still parse, so the fault comes from the entry check, which finds an array
    // where an object belongs. The 5000 levels of the next row must already fail as JSON.
    QTest::newRow("nesting")         << head + QByteArray(50, '[') + QByteArray(50, ']') + "]}" << QStringLiteral("第 1 条：不是对象");
    QTest::newRow("deep nesting")    << head + QByteArray(5000, '[') + QByteArray(5000, ']') + "]}" << QStringLiteral("JSON");
    // Makes kMaxOwnMedia entries named x and one named y, one over the limit. The x entries are
    // also duplicates of each other, so the count has to be reported ahead of the repeated name.
    QTest::newRow("too many")        << head + QByteArray(R"({"name":"x"},)").repeated(int(kMaxOwnMedia)) + R"({"name":"y"}]})"
                                     << QStringLiteral("条目过多");
    // clang-format on
}

void OwnMediaTest::refused_files()
{
    QFETCH(QByteArray, text);
    // The view borrows the bytes of text and carries their length, so the reader does not depend
    // on a terminator.
    const OwnMediaRead read = ReadOwnMedia(std::string_view(text.constData(), size_t(text.size())));
    QVERIFY(!read.ok);
    // A refused file yields nothing at all: in the "control char" row the first entry is good, yet
    // it must not be handed over.
    QVERIFY(read.media.empty());
    QFETCH(QString, fault);
    QVERIFY2(Q16(read.fault).contains(fault), qPrintable(Q16(read.fault)));
}

void OwnMediaTest::search_lists_own_media_beside_the_table()
{
    const std::vector<OwnMedium> own = {
        Own(u"氨", OwnToxicity::High, false, {}, u"企业介质表"), // beside the table's 氨
        Own(u"某溶剂", OwnToxicity::Mild, false, {u"溶剂氨水"}),
        Own(u"惰性气", OwnToxicity::None, false),
    };
    // The table's rows first, then the own ones numbered on with 自; an other name finds its
    // medium; the star row of an own medium keeps its mark.
    const std::vector<MediumRow> rows = SearchMedia(u"氨水", own);
    // The keyword is found inside the alias 溶剂氨水, not in the name. Own rows continue the count of
    // the rows before them, so the last number equals the row count: with five rows it is 自5.
    QCOMPARE(Texts(rows).last(), QStringLiteral("自%1 / 某溶剂 / 轻度").arg(rows.size()));
    const std::vector<MediumRow> both = SearchMedia(u"氨", own);
    const QStringList texts = Texts(both);
    QVERIFY2(texts.contains(QStringLiteral("★ / 氨 / 中度")), qPrintable(texts.join('\n')));
    // Both the table and the user have a 氨, so the name alone would find the table's row; the own
    // flag tells them apart.
    const auto ownAmmonia = std::find_if(
        both.begin(), both.end(), [](const MediumRow& r) { return r.own && r.name == u"氨"; });
    QVERIFY(ownAmmonia != both.end());
    // The first own 氨 row must carry a plain 自 number; a starred one would begin with ★, as the
    // row of 惰性气 does below.
    QVERIFY(ownAmmonia->number.starts_with(u"自"));
    QVERIFY(Q16(OwnRowNote(*ownAmmonia, own)).contains(QStringLiteral("同名")));
    QVERIFY(Q16(OwnRowNote(*ownAmmonia, own)).contains(QStringLiteral("企业介质表")));
    QCOMPARE(int(PickedGroup(*ownAmmonia)), int(MediumGroup::First));

    // A medium without either hazard is the second group, picked as the user's own.
    const std::vector<MediumRow> inert = SearchMedia(u"惰性气", own);
    // The table has no match here, so the own medium's star row comes first and its ordinary row
    // follows at index 1.
    QCOMPARE(Q16(inert[0].number), QStringLiteral("★自"));
    QCOMPARE(int(PickedGroup(inert[1])), int(MediumGroup::Second));
    const std::optional<ChamberMedium> picked = MediumOfRow(inert[1]);
    QVERIFY(picked && picked->own);
    QCOMPARE(Q16(MediumText(*picked)), QStringLiteral("惰性气（自定义，无毒性危害）"));

    // Without own media the search is the table's alone.
    QVERIFY(SearchMedia(u"乙", {}) == SearchMedia(u"乙"));
}

void OwnMediaTest::class_listings_add_own_media_of_their_class()
{
    const std::vector<OwnMedium> own = {
        Own(u"氨", OwnToxicity::High, false), // the table has 氨, moderate
        Own(u"溶剂X", OwnToxicity::Mild, true, {}, u"企业介质表"),
        Own(u"毒剂Y", OwnToxicity::Extreme, true),
        Own(u"惰性气", OwnToxicity::None, false),
    };
    struct Case
    {
        MediumClass list;
        QStringList own; // "number / name / attribute" after the table's rows
    };
    // Taken from the table at run time, so the expected numbers follow when the table grows. If a
    // class has 10 names, its first own row is 自11.
    const std::size_t extreme = MediumNames(MediumClass::Extreme).size(),
                      high = MediumNames(MediumClass::High).size(),
                      explosive = MediumNames(MediumClass::Explosive).size();
    // Toxicity and explosiveness are judged separately, so 毒剂Y is expected in two lists. In the
    // explosive list the own rows keep the order of the own vector, which gives 溶剂X the first
    // number and 毒剂Y the second. 惰性气 has neither hazard and is expected in none of the lists.
    const Case cases[] = {
        {MediumClass::Extreme, {QStringLiteral("自%1 / 毒剂Y / 极度, 易爆").arg(extreme + 1)}},
        {MediumClass::High, {QStringLiteral("自%1 / 氨 / 高度").arg(high + 1)}},
        {MediumClass::Moderate, {}}, // a mild hazard is no class of the table's
        {MediumClass::Explosive,
         {QStringLiteral("自%1 / 溶剂X / 轻度, 易爆").arg(explosive + 1),
          QStringLiteral("自%1 / 毒剂Y / 极度, 易爆").arg(explosive + 2)}},
    };
    for (const Case& c : cases) {
        const std::vector<MediumRow> rows = ClassListing(c.list, own);
        const std::vector<MediumRow> table = ClassListing(c.list);
        // The table's rows as they were, then the own ones.
        QVERIFY(std::equal(table.begin(), table.end(), rows.begin()));
        // Cuts off the table's rows, leaving the own ones for the comparison.
        const QStringList texts = Texts(rows).mid(qsizetype(table.size()));
        QCOMPARE(texts, c.own);
        for (std::size_t i = table.size(); i < rows.size(); ++i) {
            QVERIFY(rows[i].own);
            QCOMPARE(PickedGroup(rows[i]), MediumGroup::First);
        }
    }
    // 氨 beside the table's 氨 says which is which, though the table lists it as moderate.
    const std::vector<MediumRow> moderate = ClassListing(MediumClass::Moderate, own);
    const std::vector<MediumRow> highRows = ClassListing(MediumClass::High, own);
    // besideTable concerns the listed class only: the own 氨 stands in the high list, where the
    // table has no such name, so it is false here. 氢 below is true because the explosive list
    // itself has that name.
    QVERIFY(!highRows.back().besideTable);
    QVERIFY(std::any_of(moderate.begin(), moderate.end(),
                        [](const MediumRow& r) { return r.name == u"氨" && !r.own; }));
    // An explosive own medium the explosive list has by name.
    const std::vector<OwnMedium> hydrogen = {Own(u"氢", OwnToxicity::None, true)};
    QVERIFY(ClassListing(MediumClass::Explosive, hydrogen).back().besideTable);
    QVERIFY(ClassListing(MediumClass::High, {}) == ClassListing(MediumClass::High));
}

void OwnMediaTest::not_found_says_what_to_do_and_names_common_media_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("hints"); // the hint rows' names
    QTest::addColumn<QStringList>("plain"); // the plainly second-group rows' names
    QTest::addColumn<bool>("found");        // the table, own or plain media have a match
    // clang-format off
    QTest::newRow("蒸汽")   << QStringLiteral("蒸汽")   << QStringList{} << QStringList{QStringLiteral("水蒸气")} << true;
    QTest::newRow("水")     << QStringLiteral("水")     << QStringList{} << QStringList{QStringLiteral("水蒸气"), QStringLiteral("水")} << true;
    QTest::newRow("冷却水") << QStringLiteral("冷却水") << QStringList{} << QStringList{QStringLiteral("水")} << true;
    // A hint row does not count as a match: the keyword yields the row 氧（表中无）, yet the search
    // still has to report that nothing was found.
    QTest::newRow("液氧")   << QStringLiteral("液氧")   << QStringList{QStringLiteral("氧（表中无）")} << QStringList{} << false;
    QTest::newRow("R22")    << QStringLiteral("R22")    << QStringList{QStringLiteral("制冷剂（表中无）")} << QStringList{} << false;
    // Matches in the table alone: found is true although neither a hint nor a plain medium is
    // expected.
    QTest::newRow("乙")     << QStringLiteral("乙")     << QStringList{} << QStringList{} << true;
    QTest::newRow("nonsense") << QStringLiteral("ZZZ")  << QStringList{} << QStringList{} << false;
    QTest::newRow("燃料气: a mixture") << QStringLiteral("燃料气")  << QStringList{} << QStringList{} << false;
    // clang-format on
}

void OwnMediaTest::not_found_says_what_to_do_and_names_common_media()
{
    QFETCH(QString, keyword);
    QFETCH(QStringList, hints);
    QFETCH(QStringList, plain);
    QFETCH(bool, found);
    const std::vector<MediumRow> rows = SearchMedia(keyword.toStdU16String(), {});
    QStringList hintNames, plainNames;
    bool advice = false;
    for (const MediumRow& r : rows) {
        // Rows numbered 常 are the plain media. They can be picked and give the second group,
        // unlike the rows with an empty number handled further down.
        if (r.number == u"常") {
            plainNames << Q16(r.name);
            QCOMPARE(int(PickedGroup(r)), int(MediumGroup::Second));
            QCOMPARE(Q16(MediumOfRow(r)->hazards), QStringLiteral("无毒、不燃"));
        }
        // Numbered rows of other kinds are table matches and are not examined here; what remains
        // are messages, hints and advice.
        if (!r.number.empty())
            continue;
        // No message or hint row gives a group: the table's grading is not pretended.
        QCOMPARE(int(PickedGroup(r)), int(MediumGroup::None));
        QVERIFY(!MediumOfRow(r));
        if (Q16(r.name).endsWith(QStringLiteral("（表中无）"))) {
            hintNames << Q16(r.name);
            QVERIFY(Q16(r.note).contains(QStringLiteral("非表中分级")));
        }
        advice = advice || r.name == kNotFoundAdvice;
    }
    QCOMPARE(hintNames, hints);
    QCOMPARE(plainNames, plain);
    // The advice must appear exactly when nothing matched, and the not-found text must then be the
    // very first row. For 液氧 both hold, with the hint row in addition.
    QCOMPARE(advice, !found);
    QCOMPARE(rows.front().name == kNotFoundText, !found);
}

// The command line finds the file where the panel keeps it, by the same rules as Qt.
void OwnMediaTest::standard_place_agrees_with_the_panel()
{
    // In test mode Qt answers with different folders than in a normal run, so the mode is switched
    // off for the comparison and its former state is kept for later.
    const bool testMode = QStandardPaths::isTestModeEnabled();
    QStandardPaths::setTestModeEnabled(false);
    // Returns an empty string on agreement and both paths otherwise. A QVERIFY in its place would
    // leave the test before the mode and the environment are restored.
    const auto same = [] {
        const auto norm = [](const QString& p) {
            // Separators and redundant path parts are evened out first, so only a real difference
            // in location counts.
            return QDir::cleanPath(QDir::fromNativeSeparators(p));
        };
        const QString ours = norm(QString::fromStdU16String(StandardOwnMediaPath().u16string()));
        const QString panel = norm(OwnMediaPath());
#ifdef _WIN32
        constexpr Qt::CaseSensitivity kNames = Qt::CaseInsensitive;
#else
        constexpr Qt::CaseSensitivity kNames = Qt::CaseSensitive;
#endif
        return ours.compare(panel, kNames) == 0 ? QString() : ours + QStringLiteral(" ≠ ") + panel;
    };
    const QByteArray xdg = qgetenv("XDG_DATA_HOME");
    QString differs = same();
#ifndef _WIN32
    // Outside Windows the comparison runs three times: with the variable as found, set to a
    // folder, and unset so that the default applies. The isEmpty guards keep the first
    // disagreement from being overwritten.
    qputenv("XDG_DATA_HOME", QDir::tempPath().toUtf8() + "/vescat-data");
    if (differs.isEmpty())
        differs = same();
    qunsetenv("XDG_DATA_HOME");
    if (differs.isEmpty())
        differs = same();
    // The variable is unset at this point, so one that was absent at the start simply stays
    // absent.
    if (!xdg.isEmpty())
        qputenv("XDG_DATA_HOME", xdg);
#endif
    // Has to precede the check, since QVERIFY2 returns from the function when it fails.
    QStandardPaths::setTestModeEnabled(testMode);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
}

void OwnMediaTest::import_reads_the_file_the_user_picked_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("imported");
    QTest::newRow("a link to a good file") << "link" << true;
    QTest::newRow("in a folder reached by a link") << "linked folder" << true;
    QTest::newRow("a colleague's file in a shared sticky folder") << "colleague" << true;
    QTest::newRow("a fifo") << "fifo" << false;
}

// 导入… reads a file the user picked as editors do; only the kept file is held to our own rule.
void OwnMediaTest::import_reads_the_file_the_user_picked()
{
    QFETCH(QString, how);
    QFETCH(bool, imported);
    // Removed with its contents when the function returns, also after a failed check or a skip.
    QTemporaryDir dir;
    const QByteArray media =
        QByteArray::fromStdString(WriteOwnMedia({Own(u"溶剂X", OwnToxicity::High, false)}));
    QVERIFY(QDir().mkdir(dir.filePath(QStringLiteral("real"))));
    const QString real = dir.filePath(QStringLiteral("real/介质.json"));
    {
        // The inner block closes the file at its end, so the content is on disk before a link is
        // made to it or the import reads it.
        QFile f(real);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(media);
    }
    QString path = real;
    QString why;
    if (how == QLatin1String("link")) {
        path = dir.filePath(QStringLiteral("link.json"));
        why = MakeHazard(Hazard::LinkToFile, path, real);
    } else if (how == QLatin1String("linked folder")) {
        // The same hazard kind serves for a folder: the link shared points at real, and the picked
        // path passes through it to an ordinary file.
        why = MakeHazard(Hazard::LinkToFile, dir.filePath(QStringLiteral("shared")),
                         dir.filePath(QStringLiteral("real")));
        path = dir.filePath(QStringLiteral("shared/介质.json"));
    } else if (how == QLatin1String("colleague")) {
        const QString sticky = dir.filePath(QStringLiteral("sticky"));
        QVERIFY(QDir().mkdir(sticky));
#ifndef _WIN32
        // The leading 1 is the sticky bit: everybody may create files in the folder, but an
        // ordinary user may not remove or rename those of others.
        QCOMPARE(::chmod(QFile::encodeName(sticky).constData(), 01777), 0);
#endif
        path = sticky + QStringLiteral("/介质.json");
        // Takes the content as an argument because the file is to belong to another user; it is
        // not a link to real.
        why = MakeHazard(Hazard::OtherUsersFile, path, {}, media);
    } else {
        path = dir.filePath(QStringLiteral("pipe.json"));
        why = MakeHazard(Hazard::Fifo, path);
    }
    // A non-empty reason means the arrangement could not be made on this machine, so the row is
    // skipped, not failed.
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    const OwnMediaImport in = ImportOwnMediaFile(path);
    QCOMPARE(in.ok, imported);
    // A good file must yield the single medium written above. The fifo must be refused for not
    // being a regular file; an ordinary blocking open would wait there for a writer that never
    // comes.
    if (imported)
        QCOMPARE(int(in.media.size()), 1);
    else
        QVERIFY2(in.message.contains(QStringLiteral("不是普通文件")), qPrintable(in.message));
}

// Runs the slots without creating an application object, so a test added here cannot count on one.
// The include after it brings in the moc output that Q_OBJECT needs for a class defined in a
// source file.
QTEST_APPLESS_MAIN(OwnMediaTest)
#include "test_own_media.moc"
