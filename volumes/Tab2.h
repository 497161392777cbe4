#pragma once

#include "volumes/VolumePage.h"

// The channel page: two channel boxes, each a course with one head.
class CTab2 : public CVolumePage
{
    Q_OBJECT
public:
    CTab2();

    void UpdateChannel1();
    void UpdateChannel2();

    // Both boxes, course and head, to the tube side.
    VolumeContribution Contribution() const override;
    ScopeDiameter ScopeInnerDiameterField() const override;

    QList<RecordLine> RecordLines() const override;

protected:
    bool OnInitDialog() override;
};
