#pragma once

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

// Draws one chart text at height h with its top-left corner at `at` as the chart does, but in
// `face`: to see how each face the chart may be drawn with renders it.
void PaintChartText(QPainter& painter, const QString& face, int h, const QString& text,
                    const QPoint& at);
