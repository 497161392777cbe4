#pragma once

#include "volumes/VolumePage.h"

class CGridCtrl;

// The U-bend page: the bends at the tail of a U-tube bundle, one grid row per row of bends
// (radius, number of bends), with their outer volume and inner capacity.
class CTab4 : public CVolumePage
{
    Q_OBJECT
public:
    CTab4();

    // The tube's outer diameter and wall as the tube page shows them, given each time this tab
    // is selected. Kept as text; the next recomputation of the subtotals reads them.
    void SetTubeSize(const QString& outerDiameter, const QString& wallThickness);
    QString m_strTubeOuterDiameter;
    QString m_strTubeWallThickness;

    // Through the control lookup, so that a page whose controls are still to come builds them.
    CGridCtrl* Grid() const;

    void OnGenerate();
    void OnClear();
    void OnAddRow();
    // Both subtotals from the grid rows and the tube's diameter and wall.
    void UpdateSubtotals();

    // The bends' outer volume taken from the shell side, their bore added to the tube side.
    VolumeContribution Contribution() const override;

protected:
    bool OnInitDialog() override;

private:
    void ResetRowHeights();
    void ShowRowLimit();
    void ClearRowLimit();

    CGridCtrl* m_pGrid = nullptr;
};
