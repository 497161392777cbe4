#include "banner/Banner.h"

CBanner::CBanner() : CDialog(148) {}
