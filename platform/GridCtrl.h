#pragma once

#include <QColor>
#include <QWidget>

class GridModel;
class GridView;

// Editable grid of texts (window class "MFCGridCtrl" in the templates). Rows and columns are
// counted from the top left cell, headers included: the first fixed rows and columns are
// headers that stay in place while the other cells scroll, and cannot be edited.
class CGridCtrl : public QWidget
{
    Q_OBJECT
public:
    explicit CGridCtrl(QWidget* parent = nullptr);
    ~CGridCtrl() override;

    // Lets the user edit the cells in place.
    void SetEditable(bool editable);

    // Rows beyond the new count go with their cells; new rows come empty. The fixed counts
    // shrink with the grid.
    void SetRowCount(int rows);
    void SetColumnCount(int columns);
    void SetFixedRowCount(int rows);
    void SetFixedColumnCount(int columns);
    int GetRowCount() const;
    int GetColumnCount() const;

    // The colour behind the cells.
    void SetBkColor(const QColor& color);

    // Cells outside the grid are ignored on writing and read as empty text.
    void SetItemText(int row, int column, const QString& text);
    QString GetItemText(int row, int column) const;

    // In pixels.
    void SetColumnWidth(int column, int width);
    void SetRowHeight(int row, int height);

    // Adds an empty row at the bottom; returns its index.
    int AppendRow();

    // Repaints the whole grid.
    void Refresh();

signals:
    // The user finished editing a cell in place and changed its text; the new text is stored.
    void editEnded(int row, int column);

private:
    void ApplyFixedExtents();
    void ApplySectionSizes();

    GridModel* m_model;
    GridView* m_view;
};
