#pragma once

#include "volumes/VolumePage.h"

class CTab3 : public CVolumePage
{
    Q_OBJECT
public:
    CTab3();

};
