#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <string_view>

#include "chart/ChartData.h"
#include "classify/Vessel.h"
#include "record/RecordLine.h"

// The design record: how the category of a vessel was obtained, for a checker or an inspector.
// Its content is built here once, as plain data, and rendered as plain text, as an HTML table
// and on paper (record/RecordPages.h), so the three never disagree.

inline constexpr std::u16string_view kRecordTitle = u"压力容器类别判定记录";

// One pressure space as the form shows it: the texts of its fields, white space trimmed, and its
// classification.
struct RecordSide
{
    QString name; // "壳程", "管程"
    QString pressureText;
    QString volumeText;
    QString productText;  // the form's p·V text
    QString diameterText; // the page field the scope diameter was taken from; empty when none
    QString workingPressureText; // the highest working pressure; empty when none was given
    // The reasons of the fields' marks, as the form gives them; empty for a field that reads whole.
    QString pressureMark;
    QString volumeMark;
    QString diameterMark;
    // The working pressure's reading note, or kWorkingAboveDesign.
    QString workingPressureMark;
    // Where the volume is not what the side's volume pages add up to:
    // "与容积计算页之和 1728.4 L 不一致" (VolumeDisagreement); empty otherwise.
    QString volumeCheck;
    // Why the values worked out from those fields carry a mark (DerivedMark): the pressure grade,
    // and the scope, category and deciding test; empty where their inputs read whole.
    QString gradeMark;
    QString verdictMark;
    ClassifiedChamber result;
    // The side's own medium while the tube side's group is chosen apart from the shell's.
    std::optional<ChamberMedium> medium;
};

// A volume page with values: its tab name and its own lines.
struct RecordPage
{
    QString name; // "壳体"
    QList<RecordLine> lines;
};

// Everything a record is made of, gathered from the main window at one moment.
struct RecordInputs
{
    QDateTime when;
    QString program; // "Vescat 4.1"
    Regulation regulation = Regulation::R0004_2009;
    MediumGroup group = MediumGroup::None; // the form's radio buttons
    std::optional<ChamberMedium> medium;   // set by a pick in the medium panel, not changed since
    // The tube side has a group of its own (its selector is not at 同壳程): each side states
    // its group and medium.
    bool sidesApart = false;
    RecordSide shell;
    RecordSide tube;
    int wholeVesselCode = kNoCategory;
    QList<RecordPage> pages;
    // Who and what the vessel is, for filing: the record's header.
    VesselIdentity identity;
};

// The inputs of a record of a vessel of two chambers (the shell side first) as ClassifyVessel
// decided it: everything but the moment, the program and the pages. `sidesApart` as in
// RecordInputs.
RecordInputs RecordInputsOf(const Vessel& vessel, const VesselVerdict& verdict, bool sidesApart);

// What a chart draws of a vessel's two sides (the chart window's and the record's): one chart for
// both while they share a group, otherwise the shell's (`shell`, its point alone) and the tube
// side's (`tube`).
struct FormCharts
{
    ChartData shell;
    std::optional<ChartData> tube;
};

// Each side's chart is that of the group it was classified with, which a liquefied gas makes the
// first whatever the buttons say; a side classified without a group takes `recorded`, the group
// the form last had chosen. A side without a pressure or a volume has no chart of its own: the
// other side's is then the only one (in `shell`, whichever side it is).
FormCharts FormChartsOf(const ClassifiedChamber& shell, const ClassifiedChamber& tube,
                        MediumGroup recorded, Regulation regulation);

// A block of named values; the opening block has no heading.
struct RecordSection
{
    QString heading;
    QList<RecordLine> lines;
};

// A chart of the record, as the chart window draws it, and its title.
struct RecordChart
{
    ChartData data;
    QString title;
};

struct DesignRecord
{
    QString title;
    // Under the title while a value of the record carries a mark: that the record holds marked
    // values and how they are flagged; empty otherwise.
    QString notice;
    // The file's own title and subject (a PDF's metadata): the record's title with the vessel's
    // tag and name, and the vessel's identity with the edition.
    QString documentTitle;
    QString subject;
    QList<RecordSection> sections;
    // The chart of the group with both points; one for each side, with its point, when the
    // sides' groups differ.
    QList<RecordChart> charts;
};

DesignRecord MakeDesignRecord(const RecordInputs& in);

// One item a line, to paste into a table: the title alone, each heading alone, each value as
// label, tab, value; last the heading of the charts and each chart's title.
QString RecordPlainText(const DesignRecord& record);

// The same items as one HTML table of two columns, headings across both.
QString RecordHtml(const DesignRecord& record);

// The flag of a marked value in every form of the record: "※ " and the mark's reason.
QString MarkFlag(const QString& mark);

// Why a side's volume is not what its volume pages add up to: "与容积计算页之和 1728.4 L 不一致"
// where the pages give the side a share (`pagesSum`) whose one-decimal text differs from the
// volume's; empty otherwise.
QString VolumeDisagreement(double volume, std::optional<double> pagesSum);

// Litres as cubic metres, exact to a tenth of a millilitre and without trailing zeros
// (1574.3 L -> "1.5743", 30 L -> "0.03").
QString CubicMetresText(double litres);
