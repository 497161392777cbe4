#pragma once

#include "volumes/VolumePage.h"

class CTab4 : public CVolumePage
{
    Q_OBJECT
public:
    CTab4();

    // Copied from the tube page (outer diameter 1044, wall 1045) when this tab is selected.
    QString m_strTubeOuterDiameter;
    QString m_strTubeWallThickness;
};
