#include "chart/ChartPainter.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QPolygonF>
#include <QSize>

#include <cmath>
#include <string>

#include "chart/ChartLayout.h"
#include "chart/ChartMapping.h"
#include "platform/Fonts.h"
#include "platform/Text.h"

namespace {

const QColor kGridGrey(120, 120, 120);
const QColor kShellRed(255, 0, 0);
const QColor kTubeMagenta(255, 0, 255);

// The face the chart's texts are drawn in for `face`. Unsmoothed, as Windows draws the Song
// face's small sizes, so that the thin strokes stay crisp and in the side's pure colour: FreeType
// hints any face for that, and Windows' own Song faces carry hand-made small sizes, but Windows'
// rasteriser draws another Song face (AR PL UMing under Wine) with strokes lost, the left half
// of "0" and every ".", and smoothed too light to read. There the bundled face stands in.
QString DrawnFace(const QString& face)
{
#ifdef Q_OS_WIN
    if (face != QLatin1String("SimSun") && face != QLatin1String("NSimSun"))
        return BundledUiFace();
#endif
    return face;
}

} // namespace

QFont ChartTextFont(const QString& face, int h, bool bold)
{
    QFont font(DrawnFace(face));
    font.setPixelSize(h);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setStyleStrategy(QFont::NoAntialias);
    static QHash<QString, int> stretchBySize;
    const QString key = face + QLatin1Char('/') + QString::number(h * 2 + (bold ? 1 : 0));
    auto it = stretchBySize.find(key);
    if (it == stretchBySize.end()) {
        const int advance = QFontMetrics(font).horizontalAdvance(QLatin1Char('0'));
        const int half = h / 2;
        const int stretch =
            advance > 0 && half > 0 && advance != half ? qBound(1, half * 100 / advance, 4000) : 0;
        it = stretchBySize.insert(key, stretch);
    }
    if (*it)
        font.setStretch(*it);
    return font;
}

namespace {

// The rows the digits' ink really covers, in logical pixels from the baseline (top negative,
// bottom one past the last inked row), as the font draws on a device of this pixel ratio. The
// metrics cannot be trusted for this: faces with bitmap strikes report the strike's box, and
// their glyphs may end above the baseline.
struct DigitInk
{
    qreal top = 0;
    qreal bottom = 0;
};

DigitInk MeasureDigitInk(const QFont& font, qreal ratio)
{
    static QHash<QString, DigitInk> cache;
    const QString key = font.key() + QLatin1Char('@') + QString::number(ratio);
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    const int size = qMax(1, font.pixelSize());
    const int baseline = 2 * size;
    QImage image(QSize(12 * size, 3 * size) * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QPoint(size, baseline), QStringLiteral("0123456789"));
    }
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(row[x]) < 128) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
        }
    }
    DigitInk ink;
    if (first >= 0)
        ink = {first / ratio - baseline, (last + 1) / ratio - baseline};
    else // a face without digits: the usual proportions of a Song face
        ink = {-0.7 * size, 0};
    cache.insert(key, ink);
    return ink;
}

// One paint of the chart: the plot box and the text colour, which, once a vessel side has set
// it, stays for the rest of the paint.
class ChartCanvas
{
public:
    ChartCanvas(QPainter& painter, const PlotBox& box, const QString& face = SongFace())
        : m_p(painter), m_box(box), m_face(face)
    {}

    void DrawGrid();
    void DrawTickLabels();
    // The group's region boundaries; their numerals and labels are scene texts.
    void DrawGroup(Regulation regulation, MediumGroup group);
    // A point's leaders to both axes, its dot (a ring when hollow) and, for a value beyond an
    // axis, an arrow toward where it lies; all inside the frame.
    void DrawVesselPoint(const PointMark& mark, const QColor& colour);
    void DrawTitle(const PlacedText& title);
    // The axis units and the key of the two sides, placed around the title.
    void DrawUnitsAndKey(const ChartScene& scene);
    void DrawSceneText(const SceneText& t);

    // One chart text at height h: with dataAnchor, x is a volume and y a pressure; otherwise both
    // are client pixels. The part after the first "^" is drawn smaller, raised, right after the
    // base.
    void DrawScriptText(int h, const std::u16string& text, bool dataAnchor, double x, double y);

private:
    QFont Font(int h, bool bold) const { return ChartTextFont(m_face, h, bold); }

    // Draws `text` opaque on white with its top-left corner at (x, y), each character in its
    // column cell of h/2 pixels.
    void DrawCellText(const QFont& font, int h, int x, int y, std::u16string_view text);
    // The same with the white box and the baseline given: the box starts at x, each character
    // in its cell of `cell` pixels.
    void DrawCells(const QFont& font, int cell, const QRect& box, qreal baseline,
                   std::u16string_view text);

    QPainter& m_p;
    PlotBox m_box;
    QString m_face;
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

void ChartCanvas::DrawGroup(Regulation regulation, MediumGroup group)
{
    if (!IsChosen(group))
        return;
    m_p.save();
    QPen boundary(Qt::black, 2);
    boundary.setCapStyle(Qt::RoundCap);
    boundary.setJoinStyle(Qt::RoundJoin);
    m_p.setPen(boundary);
    for (const std::vector<ChartPoint>& line : BoundaryLines(regulation, group)) {
        QPolygon points;
        for (const ChartPoint& pt : line)
            points << QPoint(XFromVolume(pt.v, m_box), YFromPressure(pt.p, m_box));
        m_p.drawPolyline(points);
    }
    m_p.restore();
}

void ChartCanvas::DrawSceneText(const SceneText& t)
{
    const bool sided = t.role == SceneText::Role::PointValue
                       || t.role == SceneText::Role::PointProduct
                       || t.role == SceneText::Role::Reason;
    m_textColour = !sided                        ? QColor(Qt::black)
                   : t.side == VesselSide::Shell ? kShellRed
                                                 : kTubeMagenta;
    if (t.role == SceneText::Role::Numeral)
        DrawCellText(Font(t.height, true), t.height, t.text.x, t.text.y, t.text.text);
    else
        DrawScriptText(t.height, t.text.text, false, t.text.x, t.text.y);
    m_textColour = Qt::black;
}

void ChartCanvas::DrawTitle(const PlacedText& title)
{
    DrawScriptText(kTickTextHeight, title.text, false, title.x, title.y);
}

void ChartCanvas::DrawVesselPoint(const PointMark& mark, const QColor& colour)
{
    const int x = mark.x;
    const int y = mark.y;
    m_p.save();
    // Nothing of a point runs past the frame, however far beyond the axes its value lies.
    m_p.setClipRect(
        QRect(QPoint(m_box.left - 1, m_box.top - 1), QPoint(m_box.right + 1, m_box.Lower() + 1)));
    QPen leader(colour, 2);
    leader.setCapStyle(Qt::RoundCap);
    leader.setJoinStyle(Qt::RoundJoin);
    m_p.setPen(leader);
    m_p.drawPolyline(QPolygon({QPoint(m_box.left, y), QPoint(x, y), QPoint(x, m_box.Lower())}));
    m_p.setRenderHint(QPainter::Antialiasing);
    if (mark.hollow) {
        // Outside the scope for a reason the chart has no axis for: a ring, explained in the key.
        m_p.setBrush(Qt::white);
        m_p.drawEllipse(QPoint(x, y), 3, 3);
    } else {
        m_p.setPen(Qt::NoPen);
        m_p.setBrush(colour);
        m_p.drawEllipse(QPoint(x, y), 3, 3);
    }
    if (mark.toX != 0 || mark.toY != 0) {
        // An arrow from the point toward where the value lies, its tip on the frame.
        const QPointF dir = QPointF(mark.toX, mark.toY) / std::hypot(mark.toX, mark.toY);
        const QPointF normal(-dir.y(), dir.x());
        const QPointF tip(x, y);
        const QPointF base = tip - dir * 10.0;
        m_p.setPen(Qt::NoPen);
        m_p.setBrush(colour);
        m_p.drawPolygon(QPolygonF({tip, base + normal * 5.0, base - normal * 5.0}));
    }
    m_p.restore();
}

void ChartCanvas::DrawUnitsAndKey(const ChartScene& scene)
{
    m_textColour = Qt::black;
    for (const PlacedText& t : scene.units)
        DrawScriptText(kTickTextHeight, t.text, false, t.x, t.y);
    for (const KeyEntry& e : scene.key) {
        const QColor colour = e.side == VesselSide::Shell ? kShellRed : kTubeMagenta;
        m_p.save();
        m_p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::FlatCap));
        m_p.drawLine(e.lineLeft, e.lineY, e.lineRight + 1, e.lineY);
        m_p.restore();
        m_textColour = colour;
        DrawScriptText(kTickTextHeight, e.label.text, false, e.label.x, e.label.y);
    }
    m_textColour = Qt::black;
}

void ChartCanvas::DrawScriptText(int h, const std::u16string& text, bool dataAnchor, double x,
                                 double y)
{
    const ScriptText parts = SplitScriptText(text);
    const int ax = dataAnchor ? XFromVolume(x, m_box) : static_cast<int>(x);
    const int ay = dataAnchor ? YFromPressure(y, m_box) : static_cast<int>(y);
    const QFont baseFont = Font(h, false);
    if (parts.exponent.empty()) {
        DrawCellText(baseFont, h, ax, ay, parts.base);
        return;
    }
    // The appended blank widens the base's white box over the place of the exponent.
    DrawCellText(baseFont, h, ax, ay, std::u16string(parts.base) + u' ');

    // The exponent at two thirds of the base's size, its ink ending a third of the base's digit
    // height above the base's, whatever the face's own metrics say.
    const int eh = ExponentTextHeight(h);
    const QFont exponentFont = Font(eh, false);
    const qreal ratio = m_p.device() ? m_p.device()->devicePixelRatioF() : 1.0;
    const DigitInk base = MeasureDigitInk(baseFont, ratio);
    const DigitInk exponent = MeasureDigitInk(exponentFont, ratio);
    const qreal baseBaseline = ay + QFontMetrics(baseFont, m_p.device()).ascent();
    const qreal raise = (base.bottom - base.top) / 3;
    const qreal baseline =
        std::round((baseBaseline + base.bottom - raise - exponent.bottom) * ratio) / ratio;
    const int ex = ax + ExponentOffset(h, parts.base);
    const int cell = eh / 2;
    DrawCells(exponentFont, cell, QRect(ex, ay, cell * DisplayColumns(parts.exponent), h), baseline,
              parts.exponent);
}

void ChartCanvas::DrawCellText(const QFont& font, int h, int x, int y, std::u16string_view text)
{
    const int cell = h / 2;
    DrawCells(font, cell, QRect(x, y, cell * DisplayColumns(text), h),
              y + QFontMetrics(font, m_p.device()).ascent(), text);
}

void ChartCanvas::DrawCells(const QFont& font, int cell, const QRect& box, qreal baseline,
                            std::u16string_view text)
{
    m_p.fillRect(box, Qt::white);
    m_p.save();
    m_p.setFont(font);
    m_p.setPen(m_textColour);
    const QFontMetrics fm = m_p.fontMetrics();
    const int x = box.left();
    const QString s = Q(text);
    if (fm.horizontalAdvance(s) == cell * DisplayColumns(text)) {
        m_p.drawText(QPointF(x, baseline), s);
    } else {
        // A glyph narrower or wider than its columns (the multiplication sign is a half-width
        // glyph in most faces but two columns here) is centred in its cell, so later
        // characters and the exponent stay on the grid.
        int column = 0;
        for (qsizetype i = 0; i < s.size();) {
            const qsizetype n = s.at(i).isHighSurrogate() && i + 1 < s.size() ? 2 : 1;
            const QString ch = s.mid(i, n);
            const int width = cell
                              * DisplayColumns(text.substr(static_cast<std::size_t>(i),
                                                           static_cast<std::size_t>(n)));
            m_p.drawText(QPointF(x + column + (width - fm.horizontalAdvance(ch)) / 2, baseline),
                         ch);
            column += width;
            i += n;
        }
    }
    m_p.restore();
}

} // namespace

QString PaintChart(QPainter& painter, const QSize& client, const ChartData& data,
                   const QRect& reserved, QString* drawnTitle)
{
    painter.fillRect(QRect(QPoint(0, 0), client), Qt::white);
    const PlotBox box = PlotBoxFromClient(client.width(), client.height());
    const ChartScene scene =
        LayOutChart(client.width(), client.height(), data,
                    reserved.isEmpty()
                        ? TextBox{}
                        : TextBox{reserved.x(), reserved.y(), reserved.width(), reserved.height()});
    ChartCanvas canvas(painter, box);
    canvas.DrawGrid();
    canvas.DrawTickLabels();
    canvas.DrawGroup(data.regulation, data.group);
    canvas.DrawTitle(scene.title);
    canvas.DrawUnitsAndKey(scene);
    for (const PointMark& m : scene.points)
        canvas.DrawVesselPoint(m, m.side == VesselSide::Shell ? kShellRed : kTubeMagenta);
    for (const SceneText& t : scene.texts)
        canvas.DrawSceneText(t);
    if (drawnTitle)
        *drawnTitle = Q(scene.title.text);
    return Q(scene.fullTitle);
}

void PaintChartText(QPainter& painter, const QString& face, int h, const QString& text,
                    const QPoint& at)
{
    const QRect window = painter.window();
    ChartCanvas canvas(painter, PlotBoxFromClient(window.width(), window.height()), face);
    canvas.DrawScriptText(h, text.toStdU16String(), false, at.x(), at.y());
}
