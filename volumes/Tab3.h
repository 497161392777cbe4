#pragma once

#include "volumes/VolumePage.h"

// The tube page: the straight tubes' displacement (taken from the shell side) and bore (added to
// the tube side), sharing outer diameter and wall.
class CTab3 : public CVolumePage
{
    Q_OBJECT
public:
    CTab3();

    void UpdateTubeVolumes();

    // The displacement taken from the shell side, the bore added to the tube side.
    VolumeContribution Contribution() const override;

    QList<RecordLine> RecordLines() const override;

    // The tube size as typed, for the U-bend page; of a page not yet built, as it will be.
    QString OuterDiameterText() const { return InputText(TubePage::OuterDiameter); }
    QString WallThicknessText() const { return InputText(TubePage::WallThickness); }

signals:
    // The outer diameter or the wall changed: the U-bend page reckons with both.
    void tubeSizeChanged();

protected:
    bool OnInitDialog() override;

private:
    // An empty length or count field takes its twin's text when it gets the focus.
    void FillFromTwin(TubePage id, TubePage twin);
};
