#pragma once

#include <QString>

#include "chart/ChartData.h"

class QPainter;
class QPoint;
class QSize;

// Paints the whole classification chart for a client area of `client` pixels onto `painter`
// (white ground, grid, tick labels, the group's regions, the two vessel points) and returns the
// title, which is also the window caption.
QString PaintChart(QPainter& painter, const QSize& client, const ChartData& data);

// Draws one chart text at height h with its top-left corner at `at` as the chart does, but in
// `face`: to see how each face the chart may be drawn with renders it.
void PaintChartText(QPainter& painter, const QString& face, int h, const QString& text,
                    const QPoint& at);
