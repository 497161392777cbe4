#include "volumes/Tab4.h"

CTab4::CTab4() : CVolumePage(144) {}
