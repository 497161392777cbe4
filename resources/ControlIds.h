#pragma once

#include <concepts>
#include <string_view>
#include <type_traits>

// The numbers of the controls in the dialog templates (resources/dialogs/<template>.json), one
// scoped enum per template. The numbers are the templates' own and double as the controls'
// objectNames; the same number means different controls in different templates (1004 is the
// shell pressure on the main form and the keyword box on the medium panel). CDialog looks a name
// up only in a dialog built on its template and stops the program, naming both, when the template
// lacks it or holds another kind of control.

// Template 102: the main window's form.
enum class MainForm : int {
    Calculate = 1,      // "计算", the default button (Enter)
    FirstGroup = 1001,  // "第一组介质"
    SecondGroup = 1002, // "第二组介质"
    ShellPressure = 1004,
    ShellVolume = 1005,
    CategoryLine = 1006, // "容器类别:", both sides' categories
    ShellPV = 1007,
    TubePressure = 1013,
    TubeVolume = 1014,
    TubePV = 1015,
    Accumulate = 1022,   // "累加"
    ShowChart = 1023,    // "查图"
    MediumToggle = 1025, // "< 介质" / "> 介质"
    PictureStrip = 1032, // the picture under the banner; opens the maker's site
    VolumeTabs = 1039,   // hosts the five volume pages

    // The record strip below the form and the tabs.
    Edition = 2001,         // regulation edition combo
    WholeVessel = 2002,     // whole-vessel category, read-only
    CopyRecord = 2003,      // "复制"
    ExportPdf = 2004,       // "导出PDF…"
    PrintRecord = 2005,     // "打印…"
    TubeMedium = 2006,      // tube-side medium selector
    PickedMedium = 2007,    // name of the medium picked in the panel
    LastCommandNote = 2008, // what the last command changed (undo)
    AppliedGroup = 2100, // the group the buttons' side was classified with ("按第一组（液化气体）")
    ShellState = 2066, // the shell side's medium state (未指定, 气体, 液化气体, 液体…)
    TubeState = 2067,  // the tube side's
    CaseMenu = 2011,   // "文件…": 新建, 打开, 保存, 另存为, 项目信息
    EquipmentList = 2045, // "一览表": the equipment list window (设备一览表)
    // Each side's highest working pressure, MPa: the scope's 0.1 MPa is tested with it; empty
    // for the design pressure.
    ShellWorkingPressure = 2070,
    TubeWorkingPressure = 2071,
};

// The fields of the vessel's identity dialog (项目信息), built in code: their objectNames.
enum class IdentityField : int {
    Project = 2012,  // 项目
    Tag = 2013,      // 位号
    Name = 2014,     // 设备名称
    Designer = 2015, // 设计
    Checker = 2016,  // 校核
    Date = 2017,     // 设计条件日期
};

// Template 132: the medium selection panel.
enum class MediumPanel : int {
    HighHazard = 1001,     // "高度危害"
    ModerateHazard = 1002, // "中度危害"
    Keyword = 1004,        // "关键字搜索"
    ExtremeHazard = 1009,  // "极度危害"
    Explosive = 1012,      // "易爆"
    MediaList = 1024,
    OwnMedia = 2065, // "自定义介质…", opens the own media dialog
};

// Template 2051: the dialog of the user's own media (自定义介质).
enum class OwnMediaForm : int {
    List = 2052,
    Name = 2053,
    Aliases = 2054,   // other names, separated by 、 or ,
    Toxicity = 2055,  // 无 / 轻度 / 中度 / 高度 / 极度
    Explosive = 2056, // 否 / 是
    Source = 2057,
    Add = 2058,
    Change = 2059,
    Remove = 2060,
    Import = 2061,
    Export = 2062,
    Close = 2063,
    Message = 2064, // what was wrong, or the group the entry gives
};

// Template 141: the shell page (壳体).
enum class ShellPage : int {
    Cylinder1Diameter = 1008,
    Head1Elliptical = 1009,
    Cylinder1Length = 1010,
    Head1Hemispherical = 1012,
    Head1None = 1013,
    Cylinder2Diameter = 1014,
    Cylinder2Length = 1015,
    Head2Elliptical = 1016,
    Head2Hemispherical = 1017,
    Head2None = 1019,
    ConeHeight = 1020,
    Cylinder1Volume = 1026, // "筒体1:"
    Cylinder2Volume = 1027, // "筒体2:"
    ConeVolume = 1028,      // "锥段 :"
    Head2Volume = 1029,     // "封头2:"
    Head1Volume = 1030,     // "封头1:"
};

// Template 142: the channel page (管箱), two channel boxes.
enum class ChannelPage : int {
    Box2Diameter = 1011,
    Box2Length = 1014,
    Box2Elliptical = 1015,
    Box2Hemispherical = 1016,
    Box2HeadNone = 1017,
    Box1Diameter = 1051,
    Box1Length = 1052,
    Box1Elliptical = 1053,
    Box1Hemispherical = 1054,
    Box1HeadNone = 1055,
    Box1CylinderVolume = 1056,
    Box1HeadVolume = 1057,
    Box2CylinderVolume = 1058,
    Box2HeadVolume = 1059,
};

// Template 143: the tube page (换热管): the tubes' displacement, taken from the shell side, and
// their bore, added to the tube side.
enum class TubePage : int {
    DisplacementCount = 1011, // "数量:" under "体积 (从壳体容积扣除)"
    BoreLength = 1014,        // "长度:" under "容积 (累加到管程容积)"
    OuterDiameter = 1044,     // "外径:"
    WallThickness = 1045,     // "壁厚:"
    DisplacementLength = 1046,
    Displacement = 1047, // "体积:"
    BoreCount = 1048,
    BoreCapacity = 1049, // "容积:"
};

// Template 144: the U-bend page (尾部弯管).
enum class UBendPage : int {
    Generate = 1003,         // "生成"
    MinRadius = 1004,        // "最小半径:"
    RowPitch = 1005,         // "每排间距:"
    CountRange = 1006,       // "数量范围:"
    CountDifference = 1007,  // "每排数差:"
    Clear = 1008,            // "清空"
    AddRow = 1009,           // "加行"
    VolumeSubtotal = 1026,   // "体积小计:"
    CapacitySubtotal = 1027, // "容积小计:"
    Grid = 1065,
    TubeSource = 2009, // the tube outer diameter and wall the subtotals use
};

// Template 145: the notes page (关于).
enum class NotesPage : int {
    Notes = 1004,
    SiteLink = 1066, // "检查更新"
};

// Template 146: the chart window.
enum class ChartForm : int {
    SideSwitch = 2010, // 壳程 / 管程
};

// Template 148: the banner strip; it has no controls of its own.
enum class BannerForm : int {};

// The template a set of names belongs to, and the set's name for messages.
template <class Ids> struct TemplateOf;

template <> struct TemplateOf<MainForm>
{
    static constexpr int id = 102;
    static constexpr std::string_view name = "MainForm";
};
template <> struct TemplateOf<MediumPanel>
{
    static constexpr int id = 132;
    static constexpr std::string_view name = "MediumPanel";
};
template <> struct TemplateOf<OwnMediaForm>
{
    static constexpr int id = 2051;
    static constexpr std::string_view name = "OwnMediaForm";
};
template <> struct TemplateOf<ShellPage>
{
    static constexpr int id = 141;
    static constexpr std::string_view name = "ShellPage";
};
template <> struct TemplateOf<ChannelPage>
{
    static constexpr int id = 142;
    static constexpr std::string_view name = "ChannelPage";
};
template <> struct TemplateOf<TubePage>
{
    static constexpr int id = 143;
    static constexpr std::string_view name = "TubePage";
};
template <> struct TemplateOf<UBendPage>
{
    static constexpr int id = 144;
    static constexpr std::string_view name = "UBendPage";
};
template <> struct TemplateOf<NotesPage>
{
    static constexpr int id = 145;
    static constexpr std::string_view name = "NotesPage";
};
template <> struct TemplateOf<ChartForm>
{
    static constexpr int id = 146;
    static constexpr std::string_view name = "ChartForm";
};
template <> struct TemplateOf<BannerForm>
{
    static constexpr int id = 148;
    static constexpr std::string_view name = "BannerForm";
};

// A scoped enum of control names that belongs to a template.
template <class Ids>
concept ControlName = std::is_enum_v<Ids> && requires
{
    {
        TemplateOf<Ids>::id
        } -> std::convertible_to<int>;
    {
        TemplateOf<Ids>::name
        } -> std::convertible_to<std::string_view>;
};

template <class Ids> inline constexpr int kTemplateOf = TemplateOf<Ids>::id;

// The equipment list window (设备一览表): built in code, its controls named by number.
enum class ListWindowControl : int {
    Table = 2031,
    Filter = 2032,
    Open = 2033,
    Save = 2034,
    SaveAs = 2035,
    ExportPdf = 2036,
    AddRow = 2037,
    DeleteRow = 2038,
    Undo = 2039,
    Redo = 2040,
    Status = 2041,
    Progress = 2042,
    MapTable = 2043, // the column-mapping dialog's table
    OpenInForm = 2044,
    AddFromForm = 2046,  // the main form's vessel as new rows
    ResultsFirst = 2130, // the results shown right of the 位号
    FrozenTag = 2131,    // the 位号 column kept in view over the table
};
