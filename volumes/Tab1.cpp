#include "volumes/Tab1.h"

CTab1::CTab1() : CVolumePage(141) {}
