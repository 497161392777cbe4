#pragma once

#include <QFont>
#include <QRect>
#include <QString>

#include "chart/ChartData.h"

class QPainter;
class QPoint;

class QSize;

// Paints the whole classification chart for a client area of `client` pixels onto `painter`
// (white ground, grid, tick labels, the group's regions, the two vessel points) and returns the
// title, which is also the window caption. No text is placed on `reserved` (a control over the
// chart). `drawnTitle`, where given, takes the title as drawn: shorter than the caption where the
// whole has no room.
QString PaintChart(QPainter& painter, const QSize& client, const ChartData& data,
                   const QRect& reserved = QRect(), QString* drawnTitle = nullptr);

// The chart's font for `face` at character height h with Latin glyphs h/2 wide, the cell grid
// the chart's column arithmetic assumes: where the face is not exactly half-em at this size it is
// stretched to be; a glyph still off its cell is centred in it. Unsmoothed; on Windows a face
// other than its own Song faces is drawn in the bundled face, whole there.
QFont ChartTextFont(const QString& face, int h, bool bold = false);

// Draws one chart text at height h with its top-left corner at `at` as the chart does, but in
// `face`: to see how each face the chart may be drawn with renders it.
void PaintChartText(QPainter& painter, const QString& face, int h, const QString& text,
                    const QPoint& at);
