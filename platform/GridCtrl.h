#pragma once

#include <QTableWidget>

// Editable grid with fixed header rows (window class "MFCGridCtrl" in the templates).
class CGridCtrl : public QTableWidget
{
    Q_OBJECT
public:
    explicit CGridCtrl(QWidget* parent = nullptr);
};
