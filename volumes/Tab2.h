#pragma once

#include "volumes/VolumePage.h"

class CTab2 : public CVolumePage
{
    Q_OBJECT
public:
    CTab2();

};
