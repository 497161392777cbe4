#include "platform/GridCtrl.h"

CGridCtrl::CGridCtrl(QWidget* parent) : QTableWidget(parent) {}
