#include "list/ListRegister.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include "platform/Fonts.h"

namespace {

constexpr qreal kMarginMm = 12.0;

QFont Font(qreal points, qreal dpi, bool bold = false)
{
    QFont f(SongFace());
    // Points at the device's resolution, as the record's pages set them.
    f.setPixelSize(qMax(1, qRound(points * dpi / 72.0)));
    f.setBold(bold);
    return f;
}

} // namespace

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
    const int columns = static_cast<int>(reg.header.size());
    if (columns == 0)
        return;
    // Column widths by their longest text, within the page.
    std::vector<qreal> w(static_cast<std::size_t>(columns), 0);
    const QFontMetricsF fm(body);
    for (int c = 0; c < columns; ++c) {
        qreal best =
            QFontMetricsF(head).horizontalAdvance(QString::fromStdU16String(reg.header[c]));
        for (std::size_t r = 0; r < reg.rows.size() && r < 2000; ++r)
            if (static_cast<std::size_t>(c) < reg.rows[r].size())
                best = qMax(best, fm.horizontalAdvance(QString::fromStdU16String(reg.rows[r][c])));
        w[static_cast<std::size_t>(c)] = qMin(best + mm(2), mm(60));
    }
    // Too wide for the page: the wide columns give way, the narrow ones (类别, 腔) keep their text
    // on one line.
    const qreal narrow = mm(22);
    qreal total = 0, wide = 0;
    for (qreal x : w) {
        total += x;
        wide += x > narrow ? x : 0;
    }
    const qreal fixed = total - wide;
    for (qreal& x : w) {
        if (total <= width || wide <= 0 || fixed >= width)
            x *= width / total;
        else if (x > narrow)
            x *= (width - fixed) / wide;
    }
    const qreal pad = mm(0.8);
    auto rowHeight = [&](const ListCells& cells, const QFont& font) {
        qreal h = QFontMetricsF(font).height();
        for (int c = 0; c < columns && static_cast<std::size_t>(c) < cells.size(); ++c)
            h = qMax(
                h, QFontMetricsF(font)
                       .boundingRect(QRectF(0, 0, w[static_cast<std::size_t>(c)] - 2 * pad, 1e6),
                                     Qt::TextWordWrap,
                                     QString::fromStdU16String(cells[static_cast<std::size_t>(c)]))
                       .height());
        return h + 2 * pad;
    };
    auto paintRow = [&](const ListCells& cells, const QFont& font, qreal y, qreal h, bool shaded) {
        painter.setFont(font);
        qreal x = 0;
        for (int c = 0; c < columns; ++c) {
            const QRectF cell(x, y, w[static_cast<std::size_t>(c)], h);
            if (shaded)
                painter.fillRect(cell, QColor(230, 230, 230));
            painter.drawRect(cell);
            if (static_cast<std::size_t>(c) < cells.size())
                painter.drawText(cell.adjusted(pad, pad, -pad, -pad),
                                 Qt::TextWordWrap | Qt::AlignVCenter,
                                 QString::fromStdU16String(cells[static_cast<std::size_t>(c)]));
            x += cell.width();
        }
    };
    const qreal footerSpace = mm(7);
    const qreal headH = rowHeight(reg.header, head);
    int page = 1;
    std::size_t r = 0;
    QPen pen(Qt::black);
    pen.setWidthF(mm(0.15));
    while (true) {
        painter.setPen(pen);
        qreal y = 0;
        painter.setFont(title);
        const qreal titleH = QFontMetricsF(title).height();
        painter.drawText(QRectF(0, 0, width, titleH), Qt::AlignLeft | Qt::AlignVCenter, reg.title);
        painter.setFont(body);
        painter.drawText(QRectF(0, 0, width, titleH), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("法规：%1    日期：%2").arg(reg.edition, reg.date));
        y += titleH + mm(2);
        paintRow(reg.header, head, y, headH, true);
        y += headH;
        bool any = false;
        while (r < reg.rows.size()) {
            const qreal h = rowHeight(reg.rows[r], body);
            if (any && y + h > height - footerSpace)
                break;
            paintRow(reg.rows[r], body, y, h, false);
            y += h;
            any = true;
            ++r;
        }
        painter.setFont(footer);
        painter.drawText(QRectF(0, height - QFontMetricsF(footer).height(), width,
                                QFontMetricsF(footer).height()),
                         Qt::AlignCenter, QStringLiteral("第 %1 页").arg(page));
        if (r >= reg.rows.size())
            break;
        device.newPage();
        ++page;
    }
}

QByteArray RegisterPdf(const ListRegister& reg)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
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
