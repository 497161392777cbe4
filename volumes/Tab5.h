#pragma once

#include "platform/Dialog.h"

// The notes page: the rules the calculators follow and the maker's site. Not a volume page: a
// press on it neither drags the main window nor opens the chart, since a child dialog keeps its
// clicks.
class CTab5 : public CDialog
{
    Q_OBJECT
public:
    CTab5();

    // The notes, each line ended by CR LF.
    static QString NotesText();

protected:
    bool OnInitDialog() override;
};
