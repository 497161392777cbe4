#pragma once

#include <QString>
#include <QStringList>

// Maps the templates' faces ("MS Shell Dlg", "Microsoft Sans Serif") and the chart's "宋体" to
// Simplified Chinese faces that are installed, so the windows look the same in every locale.
// Call once after the application object exists.
void InstallFontSubstitutions();

// The faces that may stand in for "宋体", best first: the Windows faces, then the Debian ones.
QStringList SongFaceCandidates();

// The installed face that stands in for "宋体" (Latin glyphs exactly half the em): the first
// installed candidate, else the last one, which the system's own font fallback then replaces.
QString SongFace();
