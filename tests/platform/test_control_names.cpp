/*
 * Checks that the control names in the code and the numbered controls of the dialog templates
 * match one to one, and that a wrong lookup ends the program with a telling message. kNamed is the
 * table kept by hand; one test goes from its names to the templates and to built dialogs, another
 * goes from the templates in kTemplates back to the names. A wrong lookup ends its process, so the
 * last test starts this same program as a child, picks the fault through an environment variable
 * and reads the child's output.
 */
#include <QtTest>

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

#include <map>
#include <set>
#include <utility>

#include "TestSupport.h"
#include "platform/Controls.h"
#include "platform/Dialog.h"
#include "platform/DialogTemplate.h"
#include "resources/ControlIds.h"

#include "DialogLayerAccess.h"

namespace {

// One control with its enum type reduced to plain numbers, so that enumerators of different enums
// fit in one array. The id is unique only together with templateId.
struct Named
{
    int templateId;
    // Points to a string literal made by NAMED and also serves as the tag of the data row.
    const char* name;
    int id;
    const char* kind;
};

// The template number follows from the enumerator's type, so a row cannot pair a control with the
// template of another enum.
template <ControlName Ids> Named Row(const char* name, Ids id, const char* kind)
{
    return {kTemplateOf<Ids>, name, static_cast<int>(id), kind};
}

// A macro, because a function cannot see how its argument is spelled: NAMED(MainForm, Calculate,
// "button") becomes Row("MainForm::Calculate", MainForm::Calculate, "button"). A misspelled
// enumerator does not compile.
#define NAMED(set, control, kind) Row(#set "::" #control, set::control, kind)

// Every control of the templates by name, with the kind its template gives it.
const Named kNamed[] = {
    NAMED(MainForm, Calculate, "button"),
    NAMED(MainForm, FirstGroup, "radio"),
    NAMED(MainForm, SecondGroup, "radio"),
    NAMED(MainForm, ShellPressure, "edit"),
    NAMED(MainForm, ShellVolume, "edit"),
    NAMED(MainForm, CategoryLine, "edit"),
    NAMED(MainForm, ShellPV, "edit"),
    NAMED(MainForm, TubePressure, "edit"),
    NAMED(MainForm, TubeVolume, "edit"),
    NAMED(MainForm, TubePV, "edit"),
    NAMED(MainForm, Accumulate, "button"),
    NAMED(MainForm, ShowChart, "button"),
    NAMED(MainForm, MediumToggle, "button"),
    NAMED(MainForm, PictureStrip, "picture"),
    NAMED(MainForm, VolumeTabs, "tab"),
    NAMED(MainForm, Edition, "combo"),
    NAMED(MainForm, WholeVessel, "edit"),
    NAMED(MainForm, LastCommandNote, "static"),
    NAMED(MainForm, AppliedGroup, "static"),
    NAMED(MainForm, CopyRecord, "button"),
    NAMED(MainForm, ExportPdf, "button"),
    NAMED(MainForm, PrintRecord, "button"),
    NAMED(MainForm, CaseMenu, "button"),
    NAMED(MainForm, EquipmentList, "button"),
    NAMED(MainForm, PickedMedium, "static"),
    NAMED(MainForm, ShellState, "combo"),
    NAMED(MainForm, TubeState, "combo"),
    NAMED(MainForm, ShellWorkingPressure, "edit"),
    NAMED(MainForm, TubeWorkingPressure, "edit"),
    NAMED(MainForm, TubeMedium, "combo"),

    NAMED(MediumPanel, HighHazard, "radio"),
    NAMED(MediumPanel, ModerateHazard, "radio"),
    NAMED(MediumPanel, Keyword, "edit"),
    NAMED(MediumPanel, ExtremeHazard, "radio"),
    NAMED(MediumPanel, Explosive, "radio"),
    NAMED(MediumPanel, MediaList, "listview"),
    NAMED(MediumPanel, OwnMedia, "button"),

    NAMED(OwnMediaForm, List, "listview"),
    NAMED(OwnMediaForm, Name, "edit"),
    NAMED(OwnMediaForm, Aliases, "edit"),
    NAMED(OwnMediaForm, Toxicity, "combo"),
    NAMED(OwnMediaForm, Explosive, "combo"),
    NAMED(OwnMediaForm, Source, "edit"),
    NAMED(OwnMediaForm, Add, "button"),
    NAMED(OwnMediaForm, Change, "button"),
    NAMED(OwnMediaForm, Remove, "button"),
    NAMED(OwnMediaForm, Import, "button"),
    NAMED(OwnMediaForm, Export, "button"),
    NAMED(OwnMediaForm, Close, "button"),
    NAMED(OwnMediaForm, Message, "static"),

    NAMED(ShellPage, Cylinder1Diameter, "edit"),
    NAMED(ShellPage, Head1Elliptical, "radio"),
    NAMED(ShellPage, Cylinder1Length, "edit"),
    NAMED(ShellPage, Head1Hemispherical, "radio"),
    NAMED(ShellPage, Head1None, "radio"),
    NAMED(ShellPage, Cylinder2Diameter, "edit"),
    NAMED(ShellPage, Cylinder2Length, "edit"),
    NAMED(ShellPage, Head2Elliptical, "radio"),
    NAMED(ShellPage, Head2Hemispherical, "radio"),
    NAMED(ShellPage, Head2None, "radio"),
    NAMED(ShellPage, ConeHeight, "edit"),
    NAMED(ShellPage, Cylinder1Volume, "edit"),
    NAMED(ShellPage, Cylinder2Volume, "edit"),
    NAMED(ShellPage, ConeVolume, "edit"),
    NAMED(ShellPage, Head2Volume, "edit"),
    NAMED(ShellPage, Head1Volume, "edit"),

    NAMED(ChannelPage, Box2Diameter, "edit"),
    NAMED(ChannelPage, Box2Length, "edit"),
    NAMED(ChannelPage, Box2Elliptical, "radio"),
    NAMED(ChannelPage, Box2Hemispherical, "radio"),
    NAMED(ChannelPage, Box2HeadNone, "radio"),
    NAMED(ChannelPage, Box1Diameter, "edit"),
    NAMED(ChannelPage, Box1Length, "edit"),
    NAMED(ChannelPage, Box1Elliptical, "radio"),
    NAMED(ChannelPage, Box1Hemispherical, "radio"),
    NAMED(ChannelPage, Box1HeadNone, "radio"),
    NAMED(ChannelPage, Box1CylinderVolume, "edit"),
    NAMED(ChannelPage, Box1HeadVolume, "edit"),
    NAMED(ChannelPage, Box2CylinderVolume, "edit"),
    NAMED(ChannelPage, Box2HeadVolume, "edit"),

    NAMED(TubePage, DisplacementCount, "edit"),
    NAMED(TubePage, BoreLength, "edit"),
    NAMED(TubePage, OuterDiameter, "edit"),
    NAMED(TubePage, WallThickness, "edit"),
    NAMED(TubePage, DisplacementLength, "edit"),
    NAMED(TubePage, Displacement, "edit"),
    NAMED(TubePage, BoreCount, "edit"),
    NAMED(TubePage, BoreCapacity, "edit"),

    NAMED(UBendPage, Generate, "button"),
    NAMED(UBendPage, MinRadius, "edit"),
    NAMED(UBendPage, RowPitch, "edit"),
    NAMED(UBendPage, CountRange, "edit"),
    NAMED(UBendPage, CountDifference, "edit"),
    NAMED(UBendPage, Clear, "button"),
    NAMED(UBendPage, AddRow, "button"),
    NAMED(UBendPage, VolumeSubtotal, "edit"),
    NAMED(UBendPage, CapacitySubtotal, "edit"),
    NAMED(UBendPage, Grid, "custom"),
    NAMED(UBendPage, TubeSource, "static"),

    NAMED(NotesPage, Notes, "edit"),
    NAMED(NotesPage, SiteLink, "link"),

    NAMED(ChartForm, SideSwitch, "tabbar"),
};

// The templates whose numbered controls must all be named; one that is not listed here is not
// searched for unnamed controls. BannerForm has no row in kNamed, so the test passes only while
// its template has no numbered control.
const int kTemplates[] = {kTemplateOf<MainForm>,     kTemplateOf<MediumPanel>,
                          kTemplateOf<OwnMediaForm>, kTemplateOf<ShellPage>,
                          kTemplateOf<ChannelPage>,  kTemplateOf<TubePage>,
                          kTemplateOf<UBendPage>,    kTemplateOf<NotesPage>,
                          kTemplateOf<ChartForm>,    kTemplateOf<BannerForm>};

// Gives the first control with that number, or null. The result points into t.controls and holds
// only as long as they do.
const ControlTemplate* Find(const DialogTemplate& t, int id)
{
    for (const ControlTemplate& c : t.controls)
        if (c.id == id)
            return &c;
    return nullptr;
}

} // namespace

class ControlNamesTest : public QObject
{
    Q_OBJECT
private slots:
    void every_name_is_a_control_of_its_template_data();
    void every_name_is_a_control_of_its_template();
    void every_numbered_control_has_exactly_one_name();
    void a_misnamed_control_stops_the_program_naming_template_and_control_data();
    void a_misnamed_control_stops_the_program_naming_template_and_control();
};

void ControlNamesTest::every_name_is_a_control_of_its_template_data()
{
    QTest::addColumn<int>("templateId");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("kind");
    // With the name as the tag, a failure reads for example as MainForm::Calculate and a single
    // control can be run alone from the command line.
    for (const Named& n : kNamed)
        QTest::newRow(n.name) << n.templateId << n.id << QString::fromLatin1(n.kind);
}

void ControlNamesTest::every_name_is_a_control_of_its_template()
{
    QFETCH(int, templateId);
    QFETCH(int, id);
    QFETCH(QString, kind);
    const ControlTemplate* c = Find(LoadDialogTemplate(templateId), id);
    // Ends the row before the null pointer is read for its kind.
    QVERIFY2(c,
             qPrintable(QStringLiteral("template %1 has no control %2").arg(templateId).arg(id)));
    QCOMPARE(c->kind, kind);

    // The built dialog finds it by its number, which is also its objectName.
    CDialog dlg(templateId);
    // A separate dialog is built for every row, so one control that fails to build does not hide
    // the others.
    dlg.Create(nullptr);
    // The table holds plain integers, so the lookup goes by number and not through the enum
    // overloads.
    QWidget* w = ByNumber(dlg).GetDlgItem(id);
    QVERIFY(w);
    QCOMPARE(w->objectName(), QString::number(id));
}

void ControlNamesTest::every_numbered_control_has_exactly_one_name()
{
    // Keyed by template and number, since numbers repeat between templates: 1004 is
    // MainForm::ShellPressure and also MediumPanel::Keyword.
    std::map<std::pair<int, int>, QString> names;
    for (const Named& n : kNamed) {
        // emplace leaves an existing key alone and returns its entry, so on a clash the message
        // can give both names.
        const auto [it, added] =
            names.emplace(std::pair{n.templateId, n.id}, QString::fromLatin1(n.name));
        QVERIFY2(added, qPrintable(QStringLiteral("%1 and %2 share control %3 of template %4")
                                       .arg(it->second, QString::fromLatin1(n.name))
                                       .arg(n.id)
                                       .arg(n.templateId)));
    }
    for (int templateId : kTemplates) {
        for (const ControlTemplate& c : LoadDialogTemplate(templateId).controls) {
            // Controls that no code looks up carry -1; they have no number of their own and so
            // need no name.
            if (c.id == -1)
                continue;
            QVERIFY2(
                names.count({templateId, c.id}),
                qPrintable(QStringLiteral("control %1 (%2) of template %3 has no name in the table")
                               .arg(c.id)
                               .arg(c.kind)
                               .arg(templateId)));
        }
    }
}

namespace {

// The faulty lookups, run in a child process of this test, which they end.
void LookUpMisnamed(const QByteArray& fault)
{
    // Both dialogs are fully built before the fault is tried, so the program is stopped by the
    // lookup and not by creating them.
    CDialog form(kTemplateOf<MainForm>);
    form.Create(nullptr);
    CDialog page(kTemplateOf<ShellPage>);
    page.Create(nullptr);
    // The strings are the tags of the data rows and must be spelled the same in both places. A tag
    // that matches no branch returns, which the caller turns into a failure.
    if (fault == "name of another template")
        page.GetDlgItem(MainForm::ShellPressure);
    else if (fault == "number the template lacks")
        form.SetDlgItemText(static_cast<MainForm>(9999), QString());
    else if (fault == "control of another kind")
        form.Item<QPushButton>(MainForm::ShellPressure);
    else if (fault == "number of another kind")
        ByNumber(form).Item<QLineEdit>(1039);
    else if (fault == "absent number")
        ByNumber(form).Item<QLineEdit>(9999);
}

} // namespace

void ControlNamesTest::a_misnamed_control_stops_the_program_naming_template_and_control_data()
{
    // The messages differ by the way of asking: a lookup through an enumerator also gives the
    // enum's name, as in "template 102 (MainForm)", while one by plain number gives only the
    // template.
    QTest::addColumn<QString>("message");
    QTest::newRow("name of another template")
        << "MainForm control 1004 (template 102) asked of a dialog on template 141";
    QTest::newRow("number the template lacks") << "template 102 (MainForm) has no control 9999";
    QTest::newRow("control of another kind")
        << "control 1004 of template 102 (MainForm) is a CEdit, not a QPushButton";
    QTest::newRow("number of another kind")
        << "control 1039 of template 102 is a QTabWidget, not a QLineEdit";
    // Item stops at an absent number because it promises a control of a certain type; GetDlgItem
    // by the same number returns null.
    QTest::newRow("absent number") << "template 102 has no control 9999";
}

// Runs in two roles. The parent starts the program again for the same row; the child finds the
// variable set to that row's tag and carries out the faulty lookup.
void ControlNamesTest::a_misnamed_control_stops_the_program_naming_template_and_control()
{
    QFETCH(QString, message);
    const QByteArray fault = QTest::currentDataTag();
    // Comparing with the tag, and not just asking whether the variable is set, ties the child to
    // this one row.
    if (qgetenv("VESCAT_MISNAMED_CONTROL") == fault) {
        LookUpMisnamed(fault);
        // Reached only when the lookup did not stop the program; the parent searches the output
        // for this very text.
        QFAIL("the faulty lookup returned");
    }

    QProcess child;
    // The child inherits the whole environment, because settings such as the Qt platform have to
    // be the same for it to start.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VESCAT_MISNAMED_CONTROL"), QString::fromUtf8(fault));
    // The crash is expected, so no core dump is wanted for it.
    env.insert(QStringLiteral("QTEST_DISABLE_CORE_DUMP"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    // The argument "function:tag" selects a single row, and the crash handler is switched off so
    // that the child just ends. Arguments passed as a list need no quoting for the blanks in the
    // tags.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("-nocrashhandler"),
                 QStringLiteral("a_misnamed_control_stops_the_program_naming_template_and_control:")
                     + QString::fromUtf8(fault)});
    // Also false when the child could not be started.
    QVERIFY(child.waitForFinished(60000));
    // Both channels are read, so it does not matter which of them the message was written to.
    const QString output =
        QString::fromUtf8(child.readAllStandardOutput() + child.readAllStandardError());
    // How a fatal message ends a process depends on the platform, so either a crash or an exit
    // code other than 0 will do.
    QVERIFY2(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0,
             qPrintable(output));
    // A failed test also exits with a code other than 0, so the check above would accept a child
    // whose lookup had returned.
    QVERIFY2(!output.contains(QLatin1String("the faulty lookup returned")), qPrintable(output));
    QVERIFY2(output.contains(message), qPrintable(output));
}

VESCAT_TEST_MAIN(ControlNamesTest)
#include "test_control_names.moc"
