#include "volumes/Tab2.h"

CTab2::CTab2() : CVolumePage(142) {}
