#include "chart/ChartPainter.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QSize>

#include <string>

#include "chart/ChartLayout.h"
#include "chart/ChartMapping.h"
#include "platform/Fonts.h"
#include "platform/Text.h"

namespace {

const QColor kGridGrey(120, 120, 120);
const QColor kShellRed(255, 0, 0);
const QColor kTubeMagenta(255, 0, 255);

// The "宋体" face at character height h with Latin glyphs h/2 wide, the cell grid the chart's
// column arithmetic assumes. Where the face is not exactly half-em at this size it is
// stretched to be; a glyph still off its cell is placed by DrawCellText. Unsmoothed, as Windows
// draws the Song face's small sizes: the thin strokes stay crisp and in the side's pure colour.
QFont SongFont(int h, bool bold)
{
    QFont font(SongFace());
    font.setPixelSize(h);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setStyleStrategy(QFont::NoAntialias);
    static QHash<int, int> stretchBySize;
    const int key = h * 2 + (bold ? 1 : 0);
    auto it = stretchBySize.find(key);
    if (it == stretchBySize.end()) {
        const int advance = QFontMetrics(font).horizontalAdvance(QLatin1Char('0'));
        const int half = h / 2;
        const int stretch = advance > 0 && half > 0 && advance != half ? qBound(1, half * 100 / advance, 4000) : 0;
        it = stretchBySize.insert(key, stretch);
    }
    if (*it)
        font.setStretch(*it);
    return font;
}

// One paint of the chart: the plot box and the text colour, which, once a vessel side has set
// it, stays for the rest of the paint.
class ChartCanvas
{
public:
    ChartCanvas(QPainter& painter, const PlotBox& box) : m_p(painter), m_box(box) {}

    void DrawGrid();
    void DrawTickLabels();
    void DrawGroup(MediumGroup group);
    void DrawVesselPoint(double v, double p, const QColor& colour);
    void DrawTitle(MediumGroup group);

    // One chart text at height h: with dataAnchor, x is a volume and y a pressure; otherwise both
    // are client pixels. The part after the first "^" is drawn smaller, raised, right after the base.
    void DrawScriptText(int h, const std::u16string& text, bool dataAnchor, double x, double y);

private:
    // Draws `text` opaque on white with its top-left corner at (x, y), each character in its
    // column cell of h/2 pixels.
    void DrawCellText(const QFont& font, int h, int x, int y, std::u16string_view text);

    QPainter& m_p;
    PlotBox m_box;
    QColor m_textColour = Qt::black;
};

void ChartCanvas::DrawGrid()
{
    m_p.save();
    m_p.setPen(QPen(kGridGrey, 1));
    const int lower = m_box.Lower();
    for (double v : GridVolumes()) {
        const int x = XFromVolume(v, m_box);
        m_p.drawLine(x, m_box.top, x, lower);
    }
    for (double p : GridPressures()) {
        const int y = YFromPressure(p, m_box);
        m_p.drawLine(m_box.left, y, m_box.right, y);
    }
    m_p.drawLine(m_box.left, lower, m_box.right, lower);
    m_p.restore();
}

void ChartCanvas::DrawTickLabels()
{
    m_textColour = Qt::black;
    for (const PlacedText& t : VolumeTickLabels(m_box))
        DrawScriptText(kTickTextHeight, t.text, false, t.x, t.y);
    for (const PlacedText& t : PressureTickLabels(m_box))
        DrawScriptText(kTickTextHeight, t.text, false, t.x, t.y);
}

void ChartCanvas::DrawGroup(MediumGroup group)
{
    if (!IsChosen(group))
        return;
    m_p.save();
    QPen boundary(Qt::black, 2);
    boundary.setCapStyle(Qt::RoundCap);
    boundary.setJoinStyle(Qt::RoundJoin);
    m_p.setPen(boundary);
    for (const std::vector<ChartPoint>& line : BoundaryLines(group)) {
        QPolygon points;
        for (const ChartPoint& pt : line)
            points << QPoint(XFromVolume(pt.v, m_box), YFromPressure(pt.p, m_box));
        m_p.drawPolyline(points);
    }
    m_p.restore();

    m_textColour = Qt::black;
    const QFont numeral = SongFont(kNumeralTextHeight, true);
    for (const RegionNumeral& n : RegionNumerals(group))
        DrawCellText(numeral, kNumeralTextHeight, XFromVolume(n.at.v, m_box), YFromPressure(n.at.p, m_box), n.text);

    for (const BoundaryLabel& l : BoundaryLabels(group, m_box))
        DrawScriptText(kTickTextHeight, std::u16string(l.text), l.dataAnchor, l.x, l.y);
}

void ChartCanvas::DrawTitle(MediumGroup group)
{
    DrawScriptText(kTickTextHeight, ChartTitle(group), false, TitleX(group, m_box), kTitleY);
}

void ChartCanvas::DrawVesselPoint(double v, double p, const QColor& colour)
{
    if (!HasVesselPoint(v, p))
        return;
    const int x = XFromVolume(v, m_box);
    const int y = YFromPressure(p, m_box);
    m_p.save();
    QPen leader(colour, 2);
    leader.setCapStyle(Qt::RoundCap);
    leader.setJoinStyle(Qt::RoundJoin);
    m_p.setPen(leader);
    m_p.drawPolyline(QPolygon({QPoint(m_box.left, y), QPoint(x, y), QPoint(x, m_box.Lower())}));
    m_p.restore();

    m_textColour = colour;
    DrawScriptText(kTickTextHeight, PointValueText(v, p), false, x + 5, y - 20);
    DrawScriptText(kTickTextHeight, PointProductText(v, p), false, x + 5, y - 5);
}

void ChartCanvas::DrawScriptText(int h, const std::u16string& text, bool dataAnchor, double x, double y)
{
    const ScriptText parts = SplitScriptText(text);
    const int ax = dataAnchor ? XFromVolume(x, m_box) : static_cast<int>(x);
    const int ay = dataAnchor ? YFromPressure(y, m_box) : static_cast<int>(y);
    if (parts.exponent.empty()) {
        DrawCellText(SongFont(h, false), h, ax, ay, parts.base);
        return;
    }
    // The appended blank widens the base's white box over the place of the exponent.
    DrawCellText(SongFont(h, false), h, ax, ay, std::u16string(parts.base) + u' ');
    DrawCellText(SongFont(kExponentTextHeight, false), kExponentTextHeight, ax + ExponentOffset(h, parts.base), ay,
                 parts.exponent);
}

void ChartCanvas::DrawCellText(const QFont& font, int h, int x, int y, std::u16string_view text)
{
    const int cell = h / 2;
    m_p.fillRect(QRect(x, y, cell * DisplayColumns(text), h), Qt::white);
    m_p.save();
    m_p.setFont(font);
    m_p.setPen(m_textColour);
    const QFontMetrics fm = m_p.fontMetrics();
    const int baseline = y + fm.ascent();
    const QString s = Q(text);
    if (fm.horizontalAdvance(s) == cell * DisplayColumns(text)) {
        m_p.drawText(x, baseline, s);
    } else {
        // A glyph narrower or wider than its columns (the multiplication sign is a half-width
        // glyph in most faces but two columns here) is centred in its cell, so later
        // characters and the exponent stay on the grid.
        int column = 0;
        for (qsizetype i = 0; i < s.size();) {
            const qsizetype n = s.at(i).isHighSurrogate() && i + 1 < s.size() ? 2 : 1;
            const QString ch = s.mid(i, n);
            const int width = cell * DisplayColumns(text.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(n)));
            m_p.drawText(x + column + (width - fm.horizontalAdvance(ch)) / 2, baseline, ch);
            column += width;
            i += n;
        }
    }
    m_p.restore();
}

} // namespace

QString PaintChart(QPainter& painter, const QSize& client, const ChartData& data)
{
    painter.fillRect(QRect(QPoint(0, 0), client), Qt::white);
    const PlotBox box = PlotBoxFromClient(client.width(), client.height());
    ChartCanvas canvas(painter, box);
    canvas.DrawGrid();
    canvas.DrawTickLabels();
    canvas.DrawGroup(data.group);
    canvas.DrawTitle(data.group);
    canvas.DrawVesselPoint(data.shellV, data.shellP, kShellRed);
    canvas.DrawVesselPoint(data.tubeV, data.tubeP, kTubeMagenta);
    return Q(ChartTitle(data.group));
}
