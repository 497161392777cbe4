#include "list/ListRegister.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <algorithm>

#include "platform/Fonts.h"

namespace {

constexpr qreal kMarginMm = 12.0;

QFont Font(qreal points, qreal dpi, bool bold = false)
{
    // Example: 12 points at 600 dpi give 12 * 600 / 72 = 100 pixels. At least 1 pixel is kept,
    // since Qt rejects a pixel size of zero.
    QFont f(SongFace());
    // Points at the device's resolution, as the record's pages set them.
    f.setPixelSize(qMax(1, qRound(points * dpi / 72.0)));
    f.setBold(bold);
    return f;
}

QString Text(const ListCells& cells, std::size_t c)
{
    if (c >= cells.size())
        return {};
    QString s = QString::fromStdU16String(cells[c]);
    s.replace(u'\n', QChar::LineSeparator);
    return s;
}

// Characters a line may break beside without a hyphen: spaces, and Chinese text anywhere.
bool Breaks(QChar c) { return c.isSpace() || c.unicode() >= 0x2E80; }

// The widest run of the text that must stay on one line: a number ("1400"), a unit ("(kPa)"), a
// word, a short label whole; `cap` bounds it, so that a run of thousands of letters breaks
// anywhere.
qreal WidestRun(const QString& text, const QFontMetricsF& fm, qreal cap)
{
    // A short label ("中压 M", "类外", "第一组", "分离罐") is read as one.
    if (text.size() <= 6)
        return qMin(fm.horizontalAdvance(text), cap);
    qreal widest = 0;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || Breaks(text[i])) {
            if (start >= 0 && i - start < 200)
                widest = qMax(widest, fm.horizontalAdvance(text.mid(start, i - start)));
            else if (start >= 0)
                widest = cap;
            start = -1;
        } else if (start < 0) {
            start = i;
        }
    }
    return qMin(widest, cap);
}

qreal NaturalWidth(const QString& text, const QFontMetricsF& fm, qreal cap)
{
    qreal widest = 0;
    for (const QString& line : text.split(QChar::LineSeparator)) {
        widest = qMax(widest, line.size() > 400 ? cap : fm.horizontalAdvance(line));
        if (widest >= cap)
            break;
    }
    return qMin(widest, cap);
}

// A cell broken into lines at its column's width: words kept whole where they fit, broken
// anywhere only where a word is wider than the column.
struct CellLines
{
    QString text;
    std::vector<std::pair<int, int>> lines; // start and length of each line
};

CellLines Lines(const QString& text, const QFont& font, qreal width)
{
    CellLines cell;
    cell.text = text;
    if (text.isEmpty())
        return cell;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        cell.lines.emplace_back(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return cell;
}

struct RowLines
{
    std::vector<CellLines> cells;
    int count = 1; // lines of its tallest cell
};

RowLines RowOf(const ListCells& row, std::size_t columns, const QFont& font,
               const std::vector<qreal>& widths, qreal pad)
{
    RowLines r;
    for (std::size_t c = 0; c < columns; ++c) {
        r.cells.push_back(Lines(Text(row, c), font, widths[c] - 2 * pad));
        r.count = std::max(r.count, static_cast<int>(r.cells.back().lines.size()));
    }
    return r;
}

// One page's part of a row: its lines [from, to); a row taller than a page is continued on the
// next, each part marked.
struct Piece
{
    std::size_t row = 0;
    int from = 0, to = 0;
    bool continued = false; // more lines follow on the next page
};

} // namespace

std::vector<qreal> RegisterColumnWidths(const ListRegister& reg, const QFont& body,
                                        const QFont& head, qreal width, qreal mmUnit)
{
    const std::size_t columns = reg.header.size();
    std::vector<qreal> least(columns, 0), natural(columns, 0);
    const QFontMetricsF fb(body), fh(head);
    const qreal pad = 2 * 0.8 * mmUnit + mmUnit * 0.4;
    const qreal runCap = 40 * mmUnit, naturalCap = 90 * mmUnit;
    for (std::size_t c = 0; c < columns; ++c) {
        const QString h = Text(reg.header, c);
        least[c] = WidestRun(h, fh, runCap);
        natural[c] = NaturalWidth(h, fh, naturalCap);
        for (const ListCells& row : reg.rows) {
            const QString t = Text(row, c);
            if (t.isEmpty())
                continue;
            least[c] = qMax(least[c], WidestRun(t, fb, runCap));
            natural[c] = qMax(natural[c], NaturalWidth(t, fb, naturalCap));
        }
        least[c] += pad;
        natural[c] = qMax(natural[c] + pad, least[c]);
    }
    qreal sumLeast = 0, sumNatural = 0;
    for (std::size_t c = 0; c < columns; ++c) {
        sumLeast += least[c];
        sumNatural += natural[c];
    }
    std::vector<qreal> w(columns);
    if (sumNatural <= width) {
        // Everything on one line: the room left is shared by what each holds.
        for (std::size_t c = 0; c < columns; ++c)
            w[c] = natural[c] * width / sumNatural;
    } else if (sumLeast >= width) {
        // Not even the numbers fit side by side: each column in proportion to its least.
        for (std::size_t c = 0; c < columns; ++c)
            w[c] = least[c] * width / sumLeast;
    } else {
        // Every column as wide as its widest number or word, the room left to the columns whose
        // text is longer than that, by how much longer, so that 备注 and 判定依据 take it.
        const qreal spare = width - sumLeast;
        const qreal wanted = sumNatural - sumLeast;
        for (std::size_t c = 0; c < columns; ++c)
            w[c] = least[c] + spare * (natural[c] - least[c]) / wanted;
    }
    return w;
}

void PaintRegisterPages(QPagedPaintDevice& device, const ListRegister& reg)
{
    QPainter painter(&device);
    const qreal dpi = device.logicalDpiX();
    const auto mm = [dpi](qreal v) { return v * dpi / 25.4; };
    const qreal width = device.width();
    const qreal height = device.height();
    const QFont title = Font(12, dpi, true);
    const QFont body = Font(7.5, dpi);
    const QFont head = Font(7.5, dpi, true);
    const QFont footer = Font(7, dpi);
    const QFont mark = Font(6, dpi);
    const std::size_t columns = reg.header.size();
    if (columns == 0)
        return;
    const std::vector<qreal> w = RegisterColumnWidths(reg, body, head, width, mm(1));
    const qreal pad = mm(0.8);
    const qreal line = QFontMetricsF(body).lineSpacing();
    const qreal titleH = QFontMetricsF(title).height();
    const RowLines header = RowOf(reg.header, columns, head, w, pad);
    const qreal headH = header.count * QFontMetricsF(head).lineSpacing() + 2 * pad;
    const qreal footerSpace = mm(7);
    const qreal top = titleH + mm(2) + headH;
    const qreal room = height - footerSpace - top; // for rows, on every page

    // The pages first, so that each can say how many there are.
    std::vector<RowLines> rows;
    rows.reserve(reg.rows.size());
    std::vector<std::vector<Piece>> pages(1);
    qreal y = 0;
    const int perPage = std::max(1, static_cast<int>((room - 2 * pad) / line) - 2);
    for (std::size_t r = 0; r < reg.rows.size(); ++r) {
        rows.push_back(RowOf(reg.rows[r], columns, body, w, pad));
        const int count = rows.back().count;
        const qreal h = count * line + 2 * pad;
        if (h <= room) {
            if (y + h > room && !pages.back().empty()) {
                pages.emplace_back();
                y = 0;
            }
            pages.back().push_back({r, 0, count, false});
            y += h;
            continue;
        }
        // Taller than a page: as many lines as a page takes, a line of each part kept for its
        // mark, each part on a page of its own.
        if (!pages.back().empty())
            pages.emplace_back();
        for (int from = 0; from < count; from += perPage) {
            const int to = std::min(count, from + perPage);
            if (from > 0)
                pages.emplace_back();
            pages.back().push_back({r, from, to, to < count});
            y = (to - from + 2) * line + 2 * pad;
        }
    }

    QPen pen(Qt::black);
    pen.setWidthF(mm(0.15));
    auto paintCells = [&](const RowLines& row, const QFont& font, qreal y0, qreal h, int from,
                          int to, bool before, bool after, bool shaded) {
        const qreal lh = QFontMetricsF(font).lineSpacing();
        qreal x = 0;
        for (std::size_t c = 0; c < columns; ++c) {
            const QRectF cell(x, y0, w[c], h);
            if (shaded)
                painter.fillRect(cell, QColor(230, 230, 230));
            painter.setPen(pen);
            painter.drawRect(cell);
            const CellLines& cl = row.cells[c];
            const int lines = static_cast<int>(cl.lines.size());
            qreal ly = y0 + pad + (before ? lh : 0);
            // A row on one page is centred in its height, as a spreadsheet shows it.
            if (!before && !after)
                ly += (to - from - std::min(lines, to) + std::min(lines, from)) * lh / 2;
            painter.setFont(font);
            for (int k = from; k < to && k < lines; ++k) {
                const auto [start, length] = cl.lines[static_cast<std::size_t>(k)];
                painter.drawText(QRectF(x + pad, ly, w[c] - 2 * pad, lh),
                                 Qt::AlignLeft | Qt::AlignVCenter,
                                 cl.text.mid(start, length).remove(QChar::LineSeparator));
                ly += lh;
            }
            // A cell whose text goes on, or came from the page before, says so.
            painter.setFont(mark);
            painter.setPen(QColor(90, 90, 90));
            if (before && from < lines)
                painter.drawText(QRectF(x + pad, y0 + pad, w[c] - 2 * pad, lh),
                                 Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("（接上页）"));
            if (after && to < lines)
                painter.drawText(QRectF(x + pad, y0 + h - pad - lh, w[c] - 2 * pad, lh),
                                 Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("（接下页）"));
            x += w[c];
        }
    };
    const int total = static_cast<int>(pages.size());
    for (int page = 0; page < total; ++page) {
        if (page > 0)
            device.newPage();
        painter.setPen(pen);
        painter.setFont(title);
        painter.drawText(QRectF(0, 0, width, titleH), Qt::AlignLeft | Qt::AlignVCenter, reg.title);
        painter.setFont(body);
        painter.drawText(QRectF(0, 0, width, titleH), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("法规：%1    日期：%2").arg(reg.edition, reg.date));
        qreal yy = titleH + mm(2);
        paintCells(header, head, yy, headH, 0, header.count, false, false, true);
        yy += headH;
        for (const Piece& p : pages[static_cast<std::size_t>(page)]) {
            const bool before = p.from > 0;
            const qreal h =
                (p.to - p.from + (before ? 1 : 0) + (p.continued ? 1 : 0)) * line + 2 * pad;
            paintCells(rows[p.row], body, yy, h, p.from, p.to, before, p.continued, false);
            yy += h;
        }
        painter.setPen(pen);
        painter.setFont(footer);
        painter.drawText(QRectF(0, height - QFontMetricsF(footer).height(), width,
                                QFontMetricsF(footer).height()),
                         Qt::AlignCenter, QStringLiteral("第 %1 / %2 页").arg(page + 1).arg(total));
    }
}

QByteArray RegisterPdf(const ListRegister& reg)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope destroys the writer while the buffer it writes to still exists, and
        // before the bytes are returned.
        QPdfWriter writer(&buffer);
        // A4 landscape is 297 mm wide; the 12 mm margins leave the painter 273 mm, with its origin
        // inside them.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                         QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                         QPageLayout::Millimeter));
        writer.setResolution(600);
        writer.setTitle(reg.title);
        writer.setCreator(QStringLiteral("Vescat"));
        PaintRegisterPages(writer, reg);
    }
    return bytes;
}
