#include "volumes/Tab5.h"

CTab5::CTab5() : CDialog(145) {}
