#pragma once

#include "platform/Dialog.h"

// The banner strip over the main window's picture 1032; shown once a cached body is there.
class CBanner : public CDialog
{
    Q_OBJECT
public:
    CBanner();
};
