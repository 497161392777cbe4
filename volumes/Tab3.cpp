#include "volumes/Tab3.h"

CTab3::CTab3() : CVolumePage(143) {}
