/*
 * Lays a design record out on pages and paints it on a paged device, into PDF bytes, or, for its
 * charts alone, into an image. RecordLayout turns the record into a list of measured blocks,
 * shares them out among pages, and then either paints those pages or lists their labels, so a
 * listing follows the same page breaks as the print on a like device. Positions are pixels of the
 * device given at construction, so its page layout and resolution must be set before the layout is
 * built. Text is shaped while measuring, and the rows are drawn from that same shaping.
 */
#include "record/RecordPages.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <deque>
#include <memory>
#include <vector>

#include "VescatVersion.h"
#include "chart/ChartPainter.h"
#include "files/WholeFile.h"
#include "platform/Fonts.h"

namespace {

// The chart is painted for the client size the chart window has at its usual size, then scaled
// to the width of the page.
constexpr QSize kChartClient(800, 450);

// Sizes in points and millimetres, turned into device pixels per page device.
constexpr qreal kBodyPoints = 9.5;
constexpr qreal kHeadingPoints = 11.0;
constexpr qreal kTitlePoints = 16.0;
constexpr qreal kFooterPoints = 8.0;
constexpr qreal kCellPaddingMm = 1.2;
constexpr qreal kHeadingSpaceMm = 4.0;
constexpr qreal kFooterSpaceMm = 8.0;
// The label column's share of the table width.
constexpr qreal kLabelShare = 0.42;

const QColor kRuleGrey(150, 150, 150);
const QColor kLabelShade(240, 240, 240);

// The faces of the page: the Song face the chart uses, which a PDF can embed as searchable text.
QFont PageFont(qreal points, qreal dpi)
{
    QFont font(SongFace());
    // A size in pixels makes the font independent of the device it is measured for: 9.5 points at
    // 600 dpi give 79 pixels, for a QFontMetricsF without a device as for the painter. The lower
    // bound of 1 is there because setPixelSize does not take zero.
    font.setPixelSize(qMax(1, qRound(points * dpi / 72.0)));
    return font;
}

// A table cell's text, shaped once: laid out for the cell's width when the record is laid out,
// and drawn as laid out. Text that would run beyond kMaxCellLines ends in "…" (the record's plain
// text keeps it whole); a word too long for the width breaks anywhere rather than run out of
// the cell.
constexpr int kMaxCellLines = 12;

class CellText
{
public:
    // Text of up to kMaxCellLines lines is shaped once. Longer text is cut inside its twelfth line
    // and shaped a second time, so that Height and Draw work on the shortened text.
    CellText(const QString& text, const QFont& font, qreal width) : m_width(width)
    {
        Shape(text, font);
        if (m_layout->lineCount() <= kMaxCellLines)
            return;
        // The last line kept ends in an ellipsis.
        const QTextLine last = m_layout->lineAt(kMaxCellLines - 1);
        // The whole remainder of the text, not just the twelfth line, goes to elidedText: the line
        // alone would fit its width and come back without an ellipsis.
        const QString lastText = text.mid(last.textStart());
        const QString elided =
            QFontMetricsF(font).elidedText(lastText, Qt::ElideRight, m_width, Qt::TextSingleLine);
        QString cut = text.left(last.textStart()) + elided;
        // elidedText returns a text that fits unchanged, so the ellipsis is added here when the
        // remainder was short enough for one line.
        if (!cut.endsWith(QChar(0x2026)))
            cut += QChar(0x2026);
        Shape(cut, font);
        m_cut = true;
    }
    qreal Height() const { return m_height; }
    bool IsCut() const { return m_cut; }
    // Drawn in `box`, centred from top to bottom.
    void Draw(QPainter& painter, const QRectF& box) const
    {
        // The spare height is split evenly above and below: a box 100 high with text 60 high
        // starts the text 20 down. A box exactly as high as the text draws it from the top.
        m_layout->draw(&painter, QPointF(box.left(), box.top() + (box.height() - m_height) / 2));
    }

private:
    // Replaces the layout and its height, so it can be called again for the shortened text. Lines
    // are stacked by hand, since QTextLayout leaves the position of each line to its caller.
    void Shape(const QString& text, const QFont& font)
    {
        m_layout = std::make_shared<QTextLayout>(text, font);
        QTextOption option(Qt::AlignLeft);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_layout->setTextOption(option);
        m_layout->beginLayout();
        qreal y = 0;
        // One line past the bound tells that the text was cut.
        while (m_layout->lineCount() <= kMaxCellLines) {
            QTextLine line = m_layout->createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(m_width);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        m_layout->endLayout();
        m_height = 0;
        // The extra line made to detect overflow is left out of the height.
        for (int i = 0; i < qMin(m_layout->lineCount(), kMaxCellLines); ++i)
            m_height += m_layout->lineAt(i).height();
    }

    // QTextLayout cannot be copied; holding it by pointer keeps CellText copyable and lets Shape
    // swap in a new one.
    std::shared_ptr<QTextLayout> m_layout;
    qreal m_width;
    qreal m_height = 0;
    bool m_cut = false;
};

// One item of the page flow, whose kind decides which fields count. The constructor of
// RecordLayout fills it by position, in the order kind, label, value, height, keepWithNext, chart,
// so a field inserted among these shifts the values behind it.
struct Block
{
    enum class Kind { Title, Notice, Heading, Row, Chart };
    Kind kind = Kind::Row;
    QString label; // title, notice, heading or row label
    QString value; // row value
    qreal height = 0;
    // The blocks after this one that must share its page (a heading's first rows).
    int keepWithNext = 0;
    // Stays -1 for the other kinds; PaintBlock reads it for a chart only.
    qsizetype chart = -1; // a chart's place in the record
    QString mark;         // a row's flag, under its value
    // A row's cells (and its flag), shaped once for both the height and the drawing.
    std::shared_ptr<const CellText> labelText;
    std::shared_ptr<const CellText> valueText;
    std::shared_ptr<const CellText> flagText;
};

// Rows a heading keeps on its page: a heading alone at the foot of a page says nothing.
constexpr int kRowsWithHeading = 2;

const QColor kMarkRed(192, 0, 0);

// A block and the y of its top on its page. It points into m_blocks or m_continued of the same
// layout and owns nothing, so neither container may move its elements once pages exist.
struct PlacedBlock
{
    const Block* block;
    qreal y;
};

// Does all measuring and paging in its constructor; Paint and PageItems only read the result. A
// copy's pages would still point into the blocks of the layout it was copied from, so a layout is
// used where it is built.
class RecordLayout
{
public:
    RecordLayout(const QPagedPaintDevice& device, const DesignRecord& record);

    void Paint(QPainter& painter, QPagedPaintDevice& device, const PageProgress& progress) const;
    // The labels of each page's blocks, in order.
    QList<QStringList> PageItems() const;

private:
    // The vertical resolution converts lengths in both directions: at 600 dpi, 1.2 mm are about 28
    // pixels.
    qreal Mm(qreal mm) const { return mm * m_dpi / 25.4; }
    QRectF LabelRect(qreal y, qreal h) const { return QRectF(0, y, m_width * kLabelShare, h); }
    QRectF ValueRect(qreal y, qreal h) const
    {
        return QRectF(m_width * kLabelShare, y, m_width * (1 - kLabelShare), h);
    }
    qreal TextHeight(const QFont& font, qreal width, const QString& text) const;
    void Add(Block b);
    void Paginate();
    void PaintBlock(QPainter& painter, const Block& b, qreal y) const;

    qreal m_dpi;
    qreal m_width;
    qreal m_bodyHeight; // the page height above the footer
    QFont m_body;
    QFont m_heading;
    QFont m_title;
    QFont m_footer;
    QList<RecordChart> m_charts;
    std::vector<Block> m_blocks;
    // The headings repeated above a table that runs on to the next page.
    std::deque<Block> m_continued;
    std::vector<std::vector<PlacedBlock>> m_pages;
};

RecordLayout::RecordLayout(const QPagedPaintDevice& device, const DesignRecord& record)
    : m_dpi(device.logicalDpiY()), m_width(device.width()), m_charts(record.charts)
{
    // The strip kept free here is where Paint puts the footer. On the A4 layout of
    // RecordPageLayout the printable height is 297 - 15 - 12 = 270 mm, which leaves 262 mm for
    // blocks.
    m_bodyHeight = device.height() - Mm(kFooterSpaceMm);
    m_body = PageFont(kBodyPoints, m_dpi);
    m_heading = PageFont(kHeadingPoints, m_dpi);
    m_title = PageFont(kTitlePoints, m_dpi);
    m_footer = PageFont(kFooterPoints, m_dpi);

    const qreal pad = Mm(kCellPaddingMm);
    Add({Block::Kind::Title,
         record.title,
         {},
         QFontMetricsF(m_title).height() + Mm(kHeadingSpaceMm),
         0});
    if (!record.notice.isEmpty())
        Add({Block::Kind::Notice,
             record.notice,
             {},
             TextHeight(m_body, m_width, record.notice) + Mm(kHeadingSpaceMm),
             0});
    for (const RecordSection& section : record.sections) {
        // A section without a heading starts straight with its rows. The count to keep together is
        // capped by the section's size, so that a heading over a single row does not hold on to
        // the next section's heading.
        if (!section.heading.isEmpty())
            Add({Block::Kind::Heading,
                 section.heading,
                 {},
                 QFontMetricsF(m_heading).height() + Mm(kHeadingSpaceMm),
                 static_cast<int>(qMin<qsizetype>(kRowsWithHeading, section.lines.size()))});
        for (const RecordLine& line : section.lines) {
            // The cell widths less the padding on both sides must match the rectangles PaintBlock
            // draws into, or the text wrapped here would not fit there.
            const qreal valueWidth = ValueRect(0, 0).width() - 2 * pad;
            Block row{Block::Kind::Row, line.label, line.value, 0, 0};
            row.mark = line.mark;
            row.labelText =
                std::make_shared<CellText>(line.label, m_body, LabelRect(0, 0).width() - 2 * pad);
            row.valueText = std::make_shared<CellText>(line.value, m_body, valueWidth);
            qreal value = row.valueText->Height();
            if (!line.mark.isEmpty()) {
                row.flagText = std::make_shared<CellText>(MarkFlag(line.mark), m_body, valueWidth);
                value += row.flagText->Height();
            }
            // The taller column decides. With a label of one line, a value of two and a flag of
            // one, the row is three lines high plus the padding above and below.
            row.height = qMax(row.labelText->Height(), value) + 2 * pad;
            Add(std::move(row));
        }
    }
    // Added even when the record has no charts. With charts, the 1 keeps the first of them on the
    // heading's page.
    Add({Block::Kind::Heading,
         QString::fromUtf16(u"划类图"),
         {},
         QFontMetricsF(m_heading).height() + Mm(kHeadingSpaceMm),
         1});
    // A chart takes the full width and keeps the proportions of kChartClient: 170 mm across gives
    // about 95.6 mm down. The width, a qreal, comes first in the product, so the division is not
    // an integer one.
    for (qsizetype i = 0; i < m_charts.size(); ++i)
        Add({Block::Kind::Chart,
             m_charts[i].title,
             {},
             m_width * kChartClient.height() / kChartClient.width(),
             0,
             i});
    // Must come after the last Add: the pages hold pointers into m_blocks, which a further
    // push_back could move.
    Paginate();
}

qreal RecordLayout::TextHeight(const QFont& font, qreal width, const QString& text) const
{
    // The rectangle's great height leaves the wrapped text unbounded, so the result is its natural
    // height. The wrap flag must be the one PaintBlock draws the notice with.
    return QFontMetricsF(font)
        .boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text)
        .height();
}

void RecordLayout::Add(Block b) { m_blocks.push_back(std::move(b)); }

// Fills pages from top to bottom in a single pass, never splitting a block. `heading` follows the
// latest heading met, to be repeated when its rows run on to another page.
void RecordLayout::Paginate()
{
    m_pages.emplace_back();
    qreal y = 0;
    const Block* heading = nullptr;
    const auto place = [&](const Block& b) {
        // A heading opens its page without the space above it.
        qreal at = y;
        // The block is shifted up by half its space, 2 mm, and what follows moves up with it,
        // since y continues from the shifted top.
        if (b.kind == Block::Kind::Heading && y == 0)
            at -= Mm(kHeadingSpaceMm) / 2;
        m_pages.back().push_back({&b, at});
        y = at + b.height;
    };
    for (std::size_t i = 0; i < m_blocks.size(); ++i) {
        const Block& b = m_blocks[i];
        if (b.kind == Block::Kind::Heading)
            heading = &b;
        // A heading goes with its first rows (the chart after its heading).
        qreal need = b.height;
        // The bound on i + k ends the sum at the last block, as for a chart heading with no chart
        // after it.
        for (std::size_t k = 1;
             k <= static_cast<std::size_t>(b.keepWithNext) && i + k < m_blocks.size(); ++k)
            need += m_blocks[i + k].height;
        // With 262 mm of body and y at 250, a heading of 8 mm and two rows of 6 mm need 270, so
        // all three go to a new page. The test for y > 0 puts a block taller than a page on an
        // empty one instead of leaving a blank page before it.
        if (y > 0 && y + need > m_bodyHeight) {
            m_pages.emplace_back();
            y = 0;
            if (b.kind == Block::Kind::Row && heading) {
                // The copy gets the suffix and `heading` still points to the original, so a table
                // over three pages shows the suffix once on each later page. The copies live in a
                // deque because adding at its end leaves earlier elements in place, and the pages
                // point to them.
                Block again = *heading;
                again.label += QString::fromUtf16(u"（续）");
                place(m_continued.emplace_back(std::move(again)));
            }
        }
        place(b);
    }
}

void RecordLayout::PaintBlock(QPainter& painter, const Block& b, qreal y) const
{
    const qreal pad = Mm(kCellPaddingMm);
    switch (b.kind) {
    case Block::Kind::Title:
        painter.setFont(m_title);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, y, m_width, QFontMetricsF(m_title).height()),
                         Qt::AlignHCenter | Qt::AlignTop, b.label);
        return;
    case Block::Kind::Notice:
        painter.setFont(m_body);
        painter.setPen(kMarkRed);
        painter.drawText(QRectF(0, y, m_width, b.height),
                         Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, b.label);
        return;
    case Block::Kind::Heading: {
        painter.setFont(m_heading);
        painter.setPen(Qt::black);
        const qreal h = QFontMetricsF(m_heading).height();
        // The text sits at the foot of its block, 1 mm above the table, which puts the block's
        // spare height above the heading.
        painter.drawText(QRectF(0, y + b.height - h - Mm(1), m_width, h),
                         Qt::AlignLeft | Qt::AlignBottom, b.label);
        return;
    }
    case Block::Kind::Row: {
        const QRectF label = LabelRect(y, b.height);
        const QRectF value = ValueRect(y, b.height);
        // The shade is filled before the frames are drawn, so that it does not cover the label's
        // own border.
        painter.fillRect(label, kLabelShade);
        painter.setPen(QPen(kRuleGrey, Mm(0.2)));
        painter.drawRect(label);
        painter.drawRect(value);
        painter.setFont(m_body);
        painter.setPen(Qt::black);
        b.labelText->Draw(painter, label.adjusted(pad, pad, -pad, -pad));
        const QRectF inner = value.adjusted(pad, pad, -pad, -pad);
        // A lone value is centred in its cell. A value with a flag starts at the top instead, with
        // the flag directly below it, and any spare height is left at the bottom.
        if (!b.flagText) {
            b.valueText->Draw(painter, inner);
            return;
        }
        // The value, and under it its flag in red.
        const qreal valueHeight = b.valueText->Height();
        b.valueText->Draw(painter, QRectF(inner.left(), inner.top(), inner.width(), valueHeight));
        painter.setPen(kMarkRed);
        b.flagText->Draw(painter, QRectF(inner.left(), inner.top() + valueHeight, inner.width(),
                                         b.flagText->Height()));
        return;
    }
    case Block::Kind::Chart: {
        const QRectF box(0, y, m_width, b.height);
        // The saved state brings back the page's coordinates, clip, pen and brush after the chart;
        // a brush left behind would fill the frames of later rows.
        painter.save();
        painter.translate(box.topLeft());
        // Chart units become device pixels: a page 4000 pixels wide scales by 5. Both factors
        // agree because the block's height was derived from the same proportions.
        painter.scale(box.width() / kChartClient.width(), box.height() / kChartClient.height());
        // Set after the scaling, so the clip is in chart units; it keeps the chart from painting
        // over its neighbours.
        painter.setClipRect(QRect(QPoint(0, 0), kChartClient));
        PaintChart(painter, kChartClient, m_charts.at(b.chart).data);
        painter.restore();
        // The frame is drawn after the restore, so its pen is not scaled and the clip does not cut
        // its outer half.
        painter.setPen(QPen(kRuleGrey, Mm(0.2)));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
        return;
    }
    }
}

QList<QStringList> RecordLayout::PageItems() const
{
    QList<QStringList> pages;
    for (const std::vector<PlacedBlock>& page : m_pages) {
        QStringList items;
        for (const PlacedBlock& placed : page)
            items << placed.block->label;
        pages << items;
    }
    return pages;
}

void RecordLayout::Paint(QPainter& painter, QPagedPaintDevice& device,
                         const PageProgress& progress) const
{
    const int count = static_cast<int>(m_pages.size());
    for (int n = 0; n < count; ++n) {
        // The painter already stands on a first page when it begins, so a new page is asked for
        // only from the second on.
        if (n > 0)
            device.newPage();
        for (const PlacedBlock& placed : m_pages[static_cast<std::size_t>(n)])
            PaintBlock(painter, *placed.block, placed.y);
        painter.setFont(m_footer);
        painter.setPen(Qt::darkGray);
        // The first block is the title, which the constructor adds before anything else. The page
        // numbers are filled in before the strings are joined, so a "%1" in the title stays as it
        // is.
        const QString footer = QStringLiteral(VESCAT_TITLE " · ") + m_blocks.front().label
                               + QString::fromUtf16(u" · 第 %1 / %2 页").arg(n + 1).arg(count);
        painter.drawText(QRectF(0, m_bodyHeight, m_width, device.height() - m_bodyHeight),
                         Qt::AlignHCenter | Qt::AlignBottom, footer);
        // Called after a page is drawn, counting from 1: three pages report (1, 3), (2, 3) and (3,
        // 3).
        if (progress)
            progress(n + 1, count);
    }
}

} // namespace

QPageLayout RecordPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 15, 20, 12),
                       QPageLayout::Millimeter);
}

void PaintRecordPages(QPagedPaintDevice& device, const DesignRecord& record,
                      const PageProgress& progress)
{
    // The device's size and resolution are read here once; changing them afterwards would leave
    // the positions wrong.
    const RecordLayout layout(device, record);
    QPainter painter(&device);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    layout.Paint(painter, device, progress);
}

QList<QStringList> RecordPageItems(const QPagedPaintDevice& device, const DesignRecord& record)
{
    return RecordLayout(device, record).PageItems();
}

QByteArray RecordXmp(const DesignRecord& record)
{
    // The characters toHtmlEscaped replaces become entities that XML knows as well, so a title
    // with "&" or "<" keeps the packet well formed.
    const auto text = [](const QString& t) { return t.toHtmlEscaped().toUtf8(); };
    const QString title = record.documentTitle.isEmpty() ? record.title : record.documentTitle;
    return QByteArrayLiteral(
               "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
               "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
               "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
               "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'"
               " xmlns:xmp='http://ns.adobe.com/xap/1.0/'>\n"
               "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>")
           + text(title)
           + QByteArrayLiteral("</rdf:li></rdf:Alt></dc:title>\n"
                               "<dc:description><rdf:Alt><rdf:li xml:lang='x-default'>")
           + text(record.subject)
           + QByteArrayLiteral("</rdf:li></rdf:Alt></dc:description>\n<xmp:CreatorTool>")
           + text(QStringLiteral(VESCAT_TITLE))
           + QByteArrayLiteral("</xmp:CreatorTool>\n</rdf:Description>\n</rdf:RDF>\n"
                               "</x:xmpmeta>\n<?xpacket end='w'?>");
}

QByteArray RecordPdf(const DesignRecord& record, const PageProgress& progress)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the writer before the bytes are returned, while the buffer it
        // writes to still exists.
        QPdfWriter writer(&buffer);
        writer.setPageLayout(RecordPageLayout());
        writer.setResolution(600);
        writer.setTitle(record.documentTitle.isEmpty() ? record.title : record.documentTitle);
        writer.setCreator(QStringLiteral(VESCAT_TITLE));
        // This packet takes the place of the one Qt would generate, so the title and creator
        // appear both here and in the calls above, and the two must be kept alike.
        writer.setDocumentXmpMetadata(RecordXmp(record));
        PaintRecordPages(writer, record, progress);
    }
    return bytes;
}

QImage RecordChartImage(const DesignRecord& record)
{
    // The charts one under the other.
    const int count = static_cast<int>(qMax<qsizetype>(1, record.charts.size()));
    // Two charts give an image of 800 by 900. A record without charts still gives a blank one of
    // 800 by 450, as an image of no height would be null.
    QImage image(kChartClient.width(), kChartClient.height() * count, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (const RecordChart& chart : record.charts) {
        PaintChart(painter, kChartClient, chart.data);
        // Moves the origin down for the next chart. The shifts add up, so PaintChart has to leave
        // the painter's transform as it found it.
        painter.translate(0, kChartClient.height());
    }
    return image;
}

QString SaveWhole(const QString& path, const QByteArray& bytes)
{
    return WriteWhole(path, bytes, WholeFileFolder::Chosen);
}
