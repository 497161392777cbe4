#include <QtTest>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QRadioButton>

#include "TestSupport.h"
#include "app/VescatDlg.h"
#include "cases/CaseFile.h"
#include "chart/ChartLayout.h"
#include "platform/Controls.h"

// The highest working pressure in the form: the scope is tested with it, the point placed by the
// design pressure, and the record, the chart's key and the case file carry it.

Q_DECLARE_METATYPE(Regulation)

namespace {

QString S(std::u16string_view s) { return QString::fromUtf16(s.data(), qsizetype(s.size())); }

QString Value(const DesignRecord& r, const QString& section, const QString& label)
{
    for (const RecordSection& s : r.sections)
        if (s.heading == section)
            for (const RecordLine& line : s.lines)
                if (line.label == label)
                    return line.value + (line.mark.isEmpty() ? QString() : u'|' + line.mark);
    return QStringLiteral("<none>");
}

// A second-group shell of 0.3 MPa and 1000 L with the working pressure typed as given.
void Fill(CVescatDlg& dlg, Regulation regulation, const QString& working)
{
    dlg.SetRegulation(regulation);
    dlg.Item<QRadioButton>(MainForm::SecondGroup)->click();
    dlg.Item<QLineEdit>(MainForm::ShellPressure)->setText(QStringLiteral("0.3"));
    dlg.Item<QLineEdit>(MainForm::ShellVolume)->setText(QStringLiteral("1000"));
    dlg.Item<QLineEdit>(MainForm::ShellWorkingPressure)->setText(working);
}

} // namespace

class WorkingPressureFormTest : public QObject
{
    Q_OBJECT
private slots:
    void form_record_and_chart_data();
    void form_record_and_chart();
    void design_pressure_typed_after_the_working_one();
    void case_keeps_it_and_an_old_case_opens();
};

void WorkingPressureFormTest::form_record_and_chart_data()
{
    QTest::addColumn<Regulation>("regulation");
    QTest::addColumn<QString>("working");
    QTest::addColumn<QString>("line");   // the category line
    QTest::addColumn<QString>("record"); // the record's working pressure line, "value|mark"
    QTest::addColumn<QString>("key");    // the chart's reason in the key
    QTest::addColumn<QString>("mark");   // the field's mark
    for (const Regulation r : {Regulation::R0004_2009, Regulation::TSG21_2016}) {
        const QByteArray e = r == Regulation::R0004_2009 ? "older: " : "newer: ";
        QTest::newRow(e + "0.08 MPa: outside")
            << r << "0.08" << S(u"壳程:类外") << "0.08" << S(u"按最高工作压力 0.08 MPa 类外") << "";
        QTest::newRow(e + "empty: as before") << r << "" << S(u"壳程:Ⅰ") << "<none>"
                                              << ""
                                              << "";
        QTest::newRow(e + "0.1 MPa: as before") << r << "0.1" << S(u"壳程:Ⅰ") << "0.1"
                                                << ""
                                                << "";
        QTest::newRow(e + "above the design pressure")
            << r << "0.5"
            << "" << S(u"0.5|最高工作压力高于设计压力") << "" << S(u"最高工作压力高于设计压力");
        QTest::newRow(e + "no number: the design pressure, marked")
            << r << S(u"约") << S(u"壳程:Ⅰ※") << S(u"约|没有读到数字，按设计压力核对适用范围") << ""
            << S(u"按设计压力核对适用范围");
    }
}

void WorkingPressureFormTest::form_record_and_chart()
{
    QFETCH(Regulation, regulation);
    QFETCH(QString, working);
    QFETCH(QString, line);
    QFETCH(QString, record);
    QFETCH(QString, key);
    QFETCH(QString, mark);
    CVescatDlg dlg;
    Fill(dlg, regulation, working);
    QCOMPARE(dlg.GetDlgItemText(MainForm::CategoryLine), line);
    // The dialog's rule for one side tests the scope as the form does.
    const Vessel vessel = dlg.CurrentVessel();
    const Chamber& shell = vessel.chambers.at(0);
    QCOMPARE(
        dlg.GetVesselCategory(shell.group, shell.p, shell.v, shell.innerDiameterMm, shell.pWorking)
            .verdict.decision.code,
        ClassifyVessel(vessel).chambers.at(0).decision.code);
    auto* field = dlg.Item<CEdit>(MainForm::ShellWorkingPressure);
    QVERIFY2(field->toolTip().contains(mark), qPrintable(field->toolTip()));
    QCOMPARE(field->IsMarked(), !mark.isEmpty());
    QVERIFY(field->ShownToolTip().contains(S(u"空着时按壳程压力")));
    const DesignRecord r = dlg.Record();
    QCOMPARE(Value(r, S(u"壳程"), S(u"最高工作压力 (MPa)")), record);
    // The point stays at the design pressure; the key says why it is outside.
    const ChartData& chart = r.charts.at(0).data;
    QCOMPARE(chart.shellP, 0.3);
    QCOMPARE(S(chart.shellBeyond), key);
    const ChartScene scene = LayOutChart(700, 500, chart);
    bool keyed = false;
    for (const SceneText& t : scene.texts)
        keyed = keyed
                || (t.role == SceneText::Role::Reason && S(t.text.text).contains(key)
                    && !key.isEmpty());
    QCOMPARE(keyed, !key.isEmpty());
    // The record's category, with a mark where the line has its ※.
    if (!line.isEmpty()) {
        const QString category = Value(r, S(u"壳程"), S(u"类别"));
        QCOMPARE(category.section(u'|', 0, 0), line.mid(3).remove(u'※'));
        QCOMPARE(category.contains(u'|'), line.endsWith(u'※'));
    }
}

void WorkingPressureFormTest::design_pressure_typed_after_the_working_one()
{
    CVescatDlg dlg;
    Fill(dlg, Regulation::TSG21_2016, QStringLiteral("0.5"));
    auto* field = dlg.Item<CEdit>(MainForm::ShellWorkingPressure);
    QVERIFY(field->IsMarked());
    // Raising the design pressure takes the mark away and gives the category back.
    dlg.Item<QLineEdit>(MainForm::ShellPressure)->setText(QStringLiteral("0.6"));
    QVERIFY(!field->IsMarked());
    QCOMPARE(dlg.GetDlgItemText(MainForm::CategoryLine), S(u"壳程:Ⅰ"));
}

void WorkingPressureFormTest::case_keeps_it_and_an_old_case_opens()
{
    CVescatDlg dlg;
    Fill(dlg, Regulation::TSG21_2016, QStringLiteral(" 0.080 "));
    dlg.Item<QLineEdit>(MainForm::TubeWorkingPressure)->setText(QStringLiteral("1.2"));
    const QByteArray bytes = WriteCase(dlg.CurrentCase());
    QCOMPARE(QJsonDocument::fromJson(bytes).object().value("version").toInt(), 2);
    const CaseRead read = ParseCase(bytes);
    QVERIFY2(read.formCase, qPrintable(read.error));
    CVescatDlg again;
    again.LoadCase(*read.formCase);
    QCOMPARE(again.GetDlgItemText(MainForm::ShellWorkingPressure), QStringLiteral("0.080"));
    QCOMPARE(again.GetDlgItemText(MainForm::TubeWorkingPressure), QStringLiteral("1.2"));
    QCOMPARE(again.CurrentVessel(), dlg.CurrentVessel());
    QCOMPARE(again.GetDlgItemText(MainForm::CategoryLine), S(u"壳程:类外"));

    // A file of the first version has no working pressure: the design pressure tests the scope.
    QJsonObject root = QJsonDocument::fromJson(bytes).object();
    root["version"] = 1;
    QJsonArray chambers = root["chambers"].toArray();
    for (qsizetype i = 0; i < chambers.size(); ++i) {
        QJsonObject c = chambers[i].toObject();
        c.remove("pWorking");
        c.remove("workingPressure");
        chambers[i] = c;
    }
    root["chambers"] = chambers;
    const CaseRead old = ParseCase(QJsonDocument(root).toJson());
    QVERIFY2(old.formCase, qPrintable(old.error));
    again.LoadCase(*old.formCase);
    QCOMPARE(again.GetDlgItemText(MainForm::ShellWorkingPressure), QString());
    QCOMPARE(again.GetDlgItemText(MainForm::CategoryLine), S(u"壳程:Ⅰ"));
}

VESCAT_TEST_MAIN(WorkingPressureFormTest)
#include "test_working_pressure_form.moc"
