#pragma once

#include "classify/Vessel.h"

class QWidget;

// The small dialog 项目信息 over `parent`: 项目, 位号, 设备名称, 设计, 校核 and the date of the
// design conditions, for the record's header. Changes `identity` and says so when the user
// accepts; leaves it as it was on 取消 or Esc.
bool EditIdentity(QWidget* parent, VesselIdentity* identity);
