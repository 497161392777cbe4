#pragma once

#include "platform/Dialog.h"

// A volume page of the main window's tab control. A left press on its empty background drags
// the main window; a right-button release there asks for the chart.
class CVolumePage : public CDialog
{
    Q_OBJECT
public:
    explicit CVolumePage(int templateId);

signals:
    void chartRequested();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};
