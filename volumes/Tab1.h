#pragma once

#include "volumes/VolumePage.h"

class CTab1 : public CVolumePage
{
    Q_OBJECT
public:
    CTab1();

};
