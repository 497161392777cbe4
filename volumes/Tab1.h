#pragma once

#include "volumes/VolumePage.h"

// The shell page: two shell courses, the cone between them and two heads.
class CTab1 : public CVolumePage
{
    Q_OBJECT
public:
    CTab1();

    // Reads every input and rewrites all five results.
    void UpdateVolumes();

    // The five parts to the shell side, summed in field order from 0.
    VolumeContribution Contribution() const override;
    ScopeDiameter ScopeInnerDiameterField() const override;

    QList<RecordLine> RecordLines() const override;

protected:
    bool OnInitDialog() override;
};
