#include <QtTest>

#include <random>

#include "TestSupport.h"
#include "app/CaseActions.h"
#include "app/VescatDlg.h"
#include "cases/CaseFile.h"
#include "classify/NumberText.h"
#include "list/EquipmentList.h"
#include "media/MediaTable.h"
#include "media/MediumLookUp.h"

// One vessel in every view: random vessels of both editions, every state, groups by hand and by
// media (the table's and the user's own), one and two chambers, with and without a working
// pressure, through the case file, the equipment list's rows and the main form. Each comes back
// as the vessel it was, as far as the view can hold it, with the same verdict.

namespace {

QString Q(const std::u16string& s) { return QString::fromStdU16String(s); }

// A verdict in one comparable text.
QString VerdictText(const VesselVerdict& v)
{
    QStringList parts{QString::number(int(v.regulation)), QString::number(v.wholeCode)};
    for (const ChamberVerdict& c : v.chambers) {
        const CategoryDecision& d = c.decision;
        parts << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                     .arg(int(c.group))
                     .arg(d.code)
                     .arg(d.inScope)
                     .arg(d.diameterChecked)
                     .arg(d.outsideByWorkingPressure)
                     .arg(d.workingAboveDesign)
                     .arg(c.decidingMedium)
              << Q(d.test) << Q(d.diameterNote) << Q(c.pressureGrade) << Q(c.groupReason)
              << Q(c.stateNote) << Q(c.groupHint);
    }
    return parts.join(u'|');
}

QString VesselText(const Vessel& v)
{
    QStringList parts{Q(v.identity.tag), Q(v.identity.name), Q(v.identity.project),
                      QString::number(int(v.regulation))};
    for (const Chamber& c : v.chambers) {
        QStringList media;
        for (const ChamberMedium& m : c.media)
            media << Q(m.name) + u'/' + Q(m.hazards) + u'/' + QString::number(int(m.group))
                         + (m.own ? QStringLiteral("/own/") + Q(m.source) : QString());
        parts << QStringLiteral("[%1 g%2%3 s%4 p=%5 v=%6 d=%7 w=%8 t=%9,%10,%11,%12 m=%13]")
                     .arg(Q(c.name))
                     .arg(int(c.group))
                     .arg(c.groupByHand ? QStringLiteral(" hand") : QString())
                     .arg(int(c.state))
                     .arg(c.p, 0, 'g', 17)
                     .arg(c.v, 0, 'g', 17)
                     .arg(c.innerDiameterMm, 0, 'g', 17)
                     .arg(c.pWorking, 0, 'g', 17)
                     .arg(Q(c.texts.pressure), Q(c.texts.volume), Q(c.texts.innerDiameter),
                          Q(c.texts.workingPressure))
                     .arg(media.join(u'+'));
    }
    return parts.join(u' ');
}

// The user's own media the lists read beside the table.
const std::vector<OwnMedium>& OwnMedia()
{
    static const std::vector<OwnMedium> own{
        {u"溶剂X", {}, OwnToxicity::High, false, u"企业介质表"},
        {u"工艺气Y", {}, OwnToxicity::Mild, true, u"HG/T 20660-2017"},
        {u"导热油Z", {}, OwnToxicity::None, false, {}},
    };
    return own;
}

// Every medium of the table as the media panel gives it, and some the lists name.
const std::vector<ChamberMedium>& TableMedia()
{
    static const std::vector<ChamberMedium> media = [] {
        std::vector<ChamberMedium> all;
        for (MediumClass list : {MediumClass::Extreme, MediumClass::High, MediumClass::Moderate,
                                 MediumClass::Explosive})
            for (std::u16string_view name : MediumNames(list))
                all.push_back(TableMedium(name));
        // Media the table leaves out as plainly second group, found by the names lists use.
        for (std::u16string_view name : {u"水", u"蒸汽", u"空气", u"氮气", u"液氨"})
            if (const std::optional<MediumMatch> m = FindMedium(name))
                all.push_back(m->medium);
        return all;
    }();
    return media;
}

MediumGroup Highest(const std::vector<ChamberMedium>& media)
{
    MediumGroup g = MediumGroup::None;
    for (const ChamberMedium& m : media)
        if (m.group == MediumGroup::First || !IsChosen(g))
            g = m.group;
    return g;
}

class Generator
{
public:
    explicit Generator(std::uint64_t seed) : m_random(seed) {}

    int Int(int from, int to) { return std::uniform_int_distribution<int>(from, to)(m_random); }
    bool Chance(int percent) { return Int(1, 100) <= percent; }

    // A value as a designer types it: a few decimals.
    double Typed(int from, int to, int decimals)
    {
        const double scale = std::pow(10.0, decimals);
        return Int(int(from * scale), int(to * scale)) / scale;
    }

    ChamberMedium Medium()
    {
        if (Chance(15)) {
            const OwnMedium& o = OwnMedia()[std::size_t(Int(0, int(OwnMedia().size()) - 1))];
            return {o.name, OwnMediumHazards(o), OwnMediumGroup(o), true, o.source};
        }
        return TableMedia()[std::size_t(Int(0, int(TableMedia().size()) - 1))];
    }

    // A chamber as the form would hold it: its texts as typed, its group the media's when it
    // has media. `byHand`: a group may stand beside the media, as a list's 介质组别 does.
    Chamber MakeChamber(std::u16string name, bool byHand)
    {
        Chamber c;
        c.name = std::move(name);
        c.state = kMediumStates[Int(0, int(std::size(kMediumStates)) - 1)];
        const int mode = Int(0, 2);
        if (mode == 0) {
            c.group = MediumGroupOf(Int(0, 2));
            // A group chosen for a medium no table holds, which keeps its name.
            if (IsChosen(c.group) && Chance(30))
                c.media = {ChamberMedium{Chance(50) ? u"某溶剂" : u"工艺介质A"}};
        } else {
            const int n = Int(1, 3);
            for (int i = 0; i < n; ++i) {
                ChamberMedium m = Medium();
                bool twice = false;
                for (const ChamberMedium& had : c.media)
                    twice = twice || had.name == m.name;
                if (!twice)
                    c.media.push_back(std::move(m));
            }
            c.group = Highest(c.media);
            if (mode == 2 && byHand) {
                c.group = c.group == MediumGroup::First ? MediumGroup::Second : MediumGroup::First;
                c.groupByHand = true;
            }
        }
        // At least a pressure or a volume: a chamber of nothing is the form's empty side.
        const int values = Int(0, 9);
        c.p = values == 0 ? 0.0 : Chance(10) ? 0.1 : Typed(0, 40, Int(0, 3));
        c.v = values == 1 || c.p == 0.0 ? Typed(1, 200000, Int(0, 1)) : Typed(0, 200000, 1);
        if (Chance(50))
            c.pWorking = Chance(20) ? 0.1 : Typed(0, int(c.p * 1.3) + 1, 3);
        if (Chance(60))
            c.innerDiameterMm = Typed(50, 4000, Int(0, 1));
        if (!(c.innerDiameterMm > 0))
            c.innerDiameterMm = kDiameterNotKnown;
        c.texts = {TypedOrNumber({}, c.p), TypedOrNumber({}, c.v),
                   TypedOrNumber({}, c.innerDiameterMm),
                   WorkingPressureGiven(c.pWorking) ? NumberText(c.pWorking) : std::u16string()};
        return c;
    }

    // `formShaped`: what the main form can hold: a shell and a tube side, no group beside the
    // media, the tube's own media only while its group is its own.
    Vessel MakeVessel(int n, bool formShaped)
    {
        Vessel v;
        v.regulation = Chance(50) ? Regulation::TSG21_2016 : Regulation::R0004_2009;
        v.identity.tag = u"V-" + ToU16(std::to_string(n));
        v.identity.name = Chance(50) ? std::u16string(u"储罐") : std::u16string();
        v.identity.project = Chance(30) ? std::u16string(u"乙烯装置") : std::u16string();
        const bool two = Chance(50);
        static const char16_t* const kNames[] = {u"壳程", u"管程", u"夹套", u"内筒", u""};
        const auto name = [&](int i) -> std::u16string {
            if (formShaped)
                return i == 0 ? u"壳程" : u"管程";
            return kNames[Int(0, 4)];
        };
        v.chambers.push_back(MakeChamber(name(0), !formShaped));
        if (two)
            v.chambers.push_back(MakeChamber(name(1), !formShaped));
        if (formShaped && two) {
            Chamber& shell = v.chambers[0];
            Chamber& tube = v.chambers[1];
            // Without a group of its own the tube side holds the shell's medium (同壳程).
            if (!IsChosen(tube.group) || tube.group == shell.group) {
                tube.group = shell.group;
                tube.media = shell.media;
            }
        }
        return v;
    }

private:
    std::mt19937_64 m_random;
};

// The vessel as a list holds it: the tag and the name of its identity, numbers without the
// texts they were typed as, the chamber names the layout has a place for, and a liquefied gas
// stated in the first group its verdict used.
Vessel AsListed(Vessel v, int layout)
{
    v.identity = {{}, v.identity.tag, v.identity.name, {}, {}, {}};
    for (std::size_t i = 0; i < v.chambers.size(); ++i) {
        Chamber& c = v.chambers[i];
        c.texts = {};
        if (layout == 1)
            c.name.clear();
        if (layout == 2)
            c.name = i == 0 ? u"壳程" : u"管程";
        if (c.state == MediumState::LiquefiedGas) {
            c.group = MediumGroup::First;
            c.groupByHand = false;
        }
    }
    return v;
}

// The three layouts a list comes in: a row per chamber with its 腔 (the window's new list), a
// row per chamber in kPa and litres without one, and 壳程…/管程… column pairs.
ListHeader Layout(int layout)
{
    ListTable t;
    if (layout == 0)
        t.rows.push_back({u"位号", u"设备名称", u"腔", u"介质", u"介质状态", u"介质组别",
                          u"设计压力 MPa", u"最高工作压力 MPa", u"容积 m³", u"内径 mm"});
    else if (layout == 1)
        t.rows.push_back({u"位号", u"介质组别", u"介质", u"设计压力 kPa", u"容积 L",
                          u"最高工作压力 kPa", u"介质状态", u"内径 mm", u"设备名称"});
    else
        t.rows.push_back({u"位号", u"设备名称", u"壳程介质", u"管程介质", u"壳程介质状态",
                          u"管程介质状态", u"壳程介质组别", u"管程介质组别", u"壳程设计压力 MPa",
                          u"管程设计压力 MPa", u"壳程最高工作压力 MPa", u"管程最高工作压力 MPa",
                          u"壳程容积 m³", u"管程容积 m³", u"壳程内径 mm", u"管程内径 mm"});
    const ListHeader h = FindHeader(t);
    return h;
}

// The vessel after the form: the empty tube side the form always has.
Vessel AsFormed(Vessel v)
{
    if (v.chambers.size() == 1) {
        Chamber tube;
        tube.name = u"管程";
        tube.group = v.chambers[0].group;
        tube.media = v.chambers[0].media;
        v.chambers.push_back(tube);
    }
    return v;
}

} // namespace

class VesselRoundTripsTest : public QObject
{
    Q_OBJECT
private slots:
    void layouts_are_recognised();
    void random_vessels_come_back_the_same();
    void a_form_is_unchanged_exactly_when_its_case_state_is();
    void form_and_list_agree_data();
    void form_and_list_agree();
    void list_of_pairs_gets_every_value();
    void list_vessel_keeps_its_volume_in_the_form();
};

void VesselRoundTripsTest::layouts_are_recognised()
{
    for (int layout = 0; layout < 3; ++layout) {
        const ListHeader h = Layout(layout);
        QVERIFY2(h.Usable(), qPrintable(Q(HeaderProblem(h))));
        for (std::size_t c = 0; c < h.keys.size(); ++c)
            QVERIFY2(h.keys[c].meaning != ColumnMeaning::None,
                     qPrintable(QStringLiteral("layout %1 column %2").arg(layout).arg(c)));
    }
}

void VesselRoundTripsTest::random_vessels_come_back_the_same()
{
    Generator random(20270104);
    const ListHeader layouts[] = {Layout(0), Layout(1), Layout(2)};
    // The form takes a window's time: every tenth vessel goes through it.
    CVescatDlg dlg;
    int formTrips = 0;
    for (int n = 0; n < 10000; ++n) {
        const bool formShaped = n % 10 == 0;
        const Vessel vessel = random.MakeVessel(n, formShaped);
        const QString verdict = VerdictText(ClassifyVessel(vessel));
        const QByteArray where =
            QStringLiteral("vessel %1: %2").arg(n).arg(VesselText(vessel)).toUtf8();

        // The case file holds everything.
        FormCase c;
        c.vessel = vessel;
        const CaseRead read = ParseCase(WriteCase(c));
        QVERIFY2(read.formCase, qPrintable(read.error));
        QVERIFY2(read.formCase->vessel == vessel,
                 qPrintable(where + "\ncase: " + VesselText(read.formCase->vessel)));

        // The list, in a layout it fits.
        const int layout = n % 3;
        ListTable table;
        table.rows.push_back({});
        const ListHeader& header = layouts[layout];
        for (std::size_t col = 0; col < header.keys.size(); ++col)
            table.rows[0].push_back(header.texts[col]);
        for (ListCells& row : RowCellsOfVessel(vessel, header))
            table.rows.push_back(std::move(row));
        EquipmentList list = MakeEquipmentList(table, FindHeader(table));
        list.ownMedia = OwnMedia();
        const ClassifiedList classified = ClassifyList(list, vessel.regulation);
        QCOMPARE(classified.vessels.size(), std::size_t(1));
        const Vessel listed = AsListed(vessel, layout);
        QVERIFY2(classified.vessels[0] == listed,
                 qPrintable(where + QStringLiteral("\nlist %1: ").arg(layout)
                            + VesselText(classified.vessels[0]) + "\nwant: " + VesselText(listed)));
        std::vector<std::size_t> rows(list.rows.size());
        for (std::size_t r = 0; r < rows.size(); ++r)
            rows[r] = r;
        QVERIFY(VesselOfRows(list, rows, vessel.regulation) == listed);
        QVERIFY2(VerdictText(ClassifyVessel(classified.vessels[0])) == verdict, where.constData());
        // Nothing is read otherwise than written; only a working pressure above a design
        // pressure given is marked.
        std::size_t above = 0, marks = 0;
        for (const Chamber& ch : vessel.chambers)
            above += ch.p != 0.0 && ch.pWorking > ch.p;
        for (const RowVerdict& r : classified.rows)
            marks += r.marks.size();
        QVERIFY2(marks == above, where.constData());

        // The form.
        if (formShaped) {
            ++formTrips;
            dlg.LoadVessel(vessel);
            const Vessel formed = dlg.CurrentVessel();
            const Vessel want = AsFormed(vessel);
            QVERIFY2(formed == want, qPrintable(where + "\nform: " + VesselText(formed)
                                                + "\nwant: " + VesselText(want)));
            const VesselVerdict v = ClassifyVessel(formed);
            QVERIFY2(VerdictText(v) == VerdictText(ClassifyVessel(want)), where.constData());
            // The chambers it had keep their categories beside the form's empty tube side.
            const VesselVerdict before = ClassifyVessel(vessel);
            for (std::size_t i = 0; i < vessel.chambers.size(); ++i)
                QCOMPARE(v.chambers[i].decision.code, before.chambers[i].decision.code);
        }
    }
    QCOMPARE(formTrips, 1000);
}

void VesselRoundTripsTest::a_form_is_unchanged_exactly_when_its_case_state_is()
{
    // The form's mark of changes compares it with its file's form (or the empty form) without
    // writing either where the two are one form: the answer is still the written states'.
    Generator random(20270105);
    const auto makeCase = [&](int n) {
        FormCase c;
        c.vessel = random.MakeVessel(n, true);
        c.tubeSelector = random.Chance(50) ? MediumGroup::None : MediumGroup::Second;
        c.page = random.Int(0, 4);
        for (int i = 0; i < 4; ++i) {
            PageInputs page;
            if (random.Chance(50))
                page.fields.insert(1008, random.Chance(50) ? QString() : QStringLiteral("1200"));
            if (random.Chance(30))
                page.choices.insert(1009, random.Chance(50));
            if (random.Chance(20))
                page.rows.append({QStringLiteral("500"), QStringLiteral("2")});
            c.pages.append(page);
        }
        return c;
    };
    int sameState = 0, sameStateOtherForm = 0, otherState = 0;
    for (int n = 0; n < 2000; ++n) {
        const FormCase a = makeCase(n);
        FormCase b = a;
        switch (n % 5) {
        case 1: // another tab shown
            b.page = (a.page + 1) % 5;
            break;
        case 2: // the other edition: the same state only against the empty form
            b.vessel.regulation = a.vessel.regulation == Regulation::TSG21_2016
                                      ? Regulation::R0004_2009
                                      : Regulation::TSG21_2016;
            break;
        case 3: // a field left blank: the same state only against the empty form
            b.pages[n % 4].fields.insert(1010, QString());
            break;
        case 4:
            b = makeCase(n + 1);
            break;
        }
        // A table medium's source is not written.
        if (n % 7 == 0)
            for (Chamber& c : b.vessel.chambers)
                for (ChamberMedium& m : c.media)
                    if (!m.own)
                        m.source += u"（另）";
        for (const bool againstEmpty : {false, true}) {
            const QByteArray state = CaseState(a, againstEmpty);
            const bool same = state == CaseState(b, againstEmpty);
            const QByteArray where = QByteArray::number(n) + (againstEmpty ? " empty" : " file");
            QVERIFY2(CaseBaseline(a, againstEmpty).Matches(b) == same, where.constData());
            const CaseBaseline written(a, againstEmpty);
            QVERIFY2(written.State() == state, where.constData());
            QVERIFY2(written.Matches(b) == same, where.constData());
            if (!againstEmpty)
                QVERIFY2(CaseBaseline(state).Matches(b) == same, where.constData());
            QVERIFY(!CaseBaseline().Matches(b));
            (same ? (a == b ? sameState : sameStateOtherForm) : otherState)++;
        }
    }
    // Each way the answer is reached was taken.
    QVERIFY(sameState > 0 && sameStateOtherForm > 0 && otherState > 0);
}

void VesselRoundTripsTest::form_and_list_agree_data()
{
    QTest::addColumn<double>("p");
    QTest::addColumn<double>("v");
    QTest::addColumn<QString>("category");
    // A liquefied gas chosen as 第二组 on the form: first group by its state, in the list too.
    QTest::newRow("0.5 MPa, 1000 L") << 0.5 << 1000.0 << QStringLiteral("Ⅱ");
    QTest::newRow("5 MPa, 10000 L") << 5.0 << 10000.0 << QStringLiteral("Ⅲ");
    QTest::newRow("0.2 MPa, 5000 L") << 0.2 << 5000.0 << QStringLiteral("Ⅱ");
}

void VesselRoundTripsTest::form_and_list_agree()
{
    QFETCH(double, p);
    QFETCH(double, v);
    QFETCH(QString, category);
    for (const Regulation regulation : {Regulation::R0004_2009, Regulation::TSG21_2016}) {
        CVescatDlg dlg;
        Vessel vessel;
        vessel.regulation = regulation;
        vessel.identity.tag = u"V-1203";
        Chamber shell;
        shell.name = u"壳程";
        shell.group = MediumGroup::Second;
        shell.state = MediumState::LiquefiedGas;
        shell.p = p;
        shell.v = v;
        shell.innerDiameterMm = 1200;
        vessel.chambers = {shell};
        dlg.LoadVessel(vessel);
        QCOMPARE(Q(CategoryLabel(dlg.ShellResult().verdict.decision.code)), category);
        const Vessel formed = dlg.CurrentVessel();
        for (int layout = 0; layout < 3; ++layout) {
            const ListHeader header = Layout(layout);
            ListTable table;
            table.rows.push_back(header.texts);
            for (ListCells& row : RowCellsOfVessel(formed, header))
                table.rows.push_back(std::move(row));
            const ClassifiedList c =
                ClassifyList(MakeEquipmentList(table, FindHeader(table)), regulation);
            QCOMPARE(c.rows.size(), std::size_t(1));
            QCOMPARE(Q(c.rows[0].category), category);
            QCOMPARE(Q(c.rows[0].group), QStringLiteral("第一组"));
            QCOMPARE(Q(c.rows[0].groupBasis), QStringLiteral("液化气体 → 第一组"));
            QVERIFY2(c.rows[0].remark.empty(), qPrintable(Q(c.rows[0].remark)));
        }
    }
}

void VesselRoundTripsTest::list_of_pairs_gets_every_value()
{
    // The exchanger of the form into a list of 壳程…/管程… pairs: one row, every value in its
    // side's column.
    Vessel vessel;
    vessel.identity = {{}, u"E-101", u"冷却器", {}, {}, {}};
    Chamber shell;
    shell.name = u"壳程";
    shell.media = {TableMedium(u"氨")};
    shell.group = MediumGroup::Second;
    shell.state = MediumState::Gas;
    shell.p = 1.6;
    shell.pWorking = 1.2;
    shell.v = 2500;
    shell.innerDiameterMm = 800;
    Chamber tube;
    tube.name = u"管程";
    tube.group = MediumGroup::First;
    tube.state = MediumState::LiquidAtOrAboveBoiling;
    tube.p = 0.3;
    tube.pWorking = 0.08;
    tube.v = 800;
    vessel.chambers = {shell, tube};
    const ListHeader header = Layout(2);
    const std::vector<ListCells> rows = RowCellsOfVessel(vessel, header);
    QCOMPARE(rows.size(), std::size_t(1));
    QStringList cells;
    for (const std::u16string& cell : rows[0])
        cells << Q(cell);
    QCOMPARE(cells, (QStringList{"E-101", "冷却器", "氨", "", "气体",
                                 "液体（最高工作温度 ≥ 标准沸点）", "第二组", "第一组", "1.6",
                                 "0.3", "1.2", "0.08", "2.5", "0.8", "800", ""}));
}

void VesselRoundTripsTest::list_vessel_keeps_its_volume_in_the_form()
{
    // A drum of 50 m³ with its diameter from the list: the form keeps the list's volume through
    // 计算, the diameter where the scope is tested, and no heads of the page's defaults add up.
    ListTable table;
    table.rows = {{u"位号", u"介质组别", u"设计压力 MPa", u"容积 m³", u"内径 mm"},
                  {u"V-7", u"第一组", u"1.6", u"50", u"2000"}};
    const ClassifiedList c =
        ClassifyList(MakeEquipmentList(table, FindHeader(table)), Regulation::TSG21_2016);
    QCOMPARE(Q(c.rows[0].category), QStringLiteral("Ⅲ"));
    CVescatDlg dlg;
    dlg.LoadVessel(c.vessels[0]);
    QCOMPARE(dlg.ShellResult().chamber.v, 50000.0);
    QCOMPARE(dlg.ShellResult().chamber.innerDiameterMm, 2000.0);
    dlg.OnCalculate();
    QCOMPARE(dlg.GetDlgItemText(MainForm::ShellVolume), QStringLiteral("50000"));
    QCOMPARE(Q(CategoryLabel(dlg.ShellResult().verdict.decision.code)), QStringLiteral("Ⅲ"));
    QCOMPARE(dlg.CurrentVessel().chambers[0].innerDiameterMm, 2000.0);
    // Once the user gives the cylinder a length, the page's volume is the vessel's.
    CDialog& shellPage = *dlg.Page(0);
    shellPage.Item<QLineEdit>(ShellPage::Cylinder1Length)->setText(QStringLiteral("1000"));
    dlg.OnCalculate();
    QVERIFY(dlg.GetDlgItemText(MainForm::ShellVolume) != QStringLiteral("50000"));
}

VESCAT_TEST_MAIN(VesselRoundTripsTest)
#include "test_vessel_round_trips.moc"
