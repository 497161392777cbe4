#pragma once

#include <QThreadPool>

#include "classify/Regulation.h"

// The edition last picked, kept across starts: the program's one setting, in an INI file of the
// user's (organisation "Orvane", application "Vescat"). An INI file on every platform, so that a
// redirected QSettings path moves it wherever the program runs.
class CRegulationSetting
{
public:
    CRegulationSetting();
    // Waits for a write still under way, so that the pick of the last moment survives the end.
    ~CRegulationSetting();

    // TSG R0004-2009 until an edition has been kept, and for a value no edition has.
    Regulation Load() const;
    // Writes on a thread of its own; the window never waits on the disk for it.
    void Save(Regulation regulation);

private:
    // One thread: writes land in the order they were asked for.
    QThreadPool m_writer;
};
