#pragma once

#include <QString>
#include <QStringList>

// Maps the templates' faces ("MS Shell Dlg", "Microsoft Sans Serif") and the chart's "宋体" to
// Simplified Chinese faces that are installed, so the windows look the same in every locale.
// Call once after the application object exists.
void InstallFontSubstitutions();

// The UI face the program brings along (resources/fonts): Noto Sans CJK SC with only the
// characters of the program's own texts. Registered by InstallFontSubstitutions.
QString BundledUiFace();

// The family a template's face is asked for by. The faces that stand for the system's dialog
// face ("MS Shell Dlg", "MS Shell Dlg 2", "Microsoft Sans Serif", and no face at all) map to the
// same installed faces, so they are asked for by one name: the toolkit then works out the
// fallbacks of that family once, not once per name, which costs a noticeable part of the start.
QString DialogFontFamily(const QString& templateFace);

// The faces that may stand in for "宋体", best first: the Windows faces, then the Debian ones.
QStringList SongFaceCandidates();

// The installed face that stands in for "宋体" (Latin glyphs exactly half the em): the first
// installed candidate, else the last one, which the system's own font fallback then replaces.
QString SongFace();
