#pragma once

#include <string>
#include <string_view>

#include "platform/Dialog.h"
#include "volumes/VolumeFormulas.h"

class QKeyEvent;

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
    void SetFieldText(int id, const std::u16string& text);
    // Leaves the field as it is when there is no text.
    void SetFieldText(int id, const std::optional<std::u16string>& text);
    // The head kind of a group of three radio buttons.
    HeadKind CheckedHead(int elliptical, int hemispherical, int none) const;

    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};
