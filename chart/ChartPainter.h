#pragma once

#include <QString>

#include "chart/ChartData.h"

class QPainter;
class QSize;

// Paints the whole classification chart for a client area of `client` pixels onto `painter`
// (white ground, grid, tick labels, the group's regions, the two vessel points) and returns the
// title, which is also the window caption.
QString PaintChart(QPainter& painter, const QSize& client, const ChartData& data);
