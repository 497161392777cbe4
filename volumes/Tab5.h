#pragma once

#include "platform/Dialog.h"

// The notes page: no mouse reactions of its own.
class CTab5 : public CDialog
{
    Q_OBJECT
public:
    CTab5();
};
