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

    // The tube's outer diameter and wall as the tube page shows them, given whenever they change
    // there, when this tab is selected and when a form is loaded; the subtotals follow at once.
    void SetTubeSize(const QString& outerDiameter, const QString& wallThickness);
    // Which outer diameter and wall the subtotals use, as the page names them in its tube-source
    // line and its tooltips.
    QString TubeSource() const;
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

    // The parameters that are filled; when the grid has rows, the tube size the subtotals use,
    // every row that holds something, and both subtotals.
    QList<RecordLine> RecordLines() const override;

    // The fields and choices, and the grid's rows up to the last that holds something.
    PageInputs Inputs() const override;
    void SetInputs(const PageInputs& inputs) override;

protected:
    bool OnInitDialog() override;

private:
    void ResetRowHeights();
    void ShowTubeSource();
    void ShowRangeMark(const QString& why);
    void ClearRangeMark();

    CGridCtrl* m_pGrid = nullptr;
};
