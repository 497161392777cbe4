#include "platform/Fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace {

QStringList DialogFaces()
{
    return {QStringLiteral("MS Shell Dlg"), QStringLiteral("MS Shell Dlg 2"),
            QStringLiteral("Microsoft Sans Serif")};
}

QStringList Installed(const QStringList& wanted)
{
    const QStringList families = QFontDatabase::families();
    QStringList out;
    for (const QString& f : wanted)
        if (families.contains(f, Qt::CaseInsensitive))
            out << f;
    return out;
}

} // namespace

QString DialogFontFamily(const QString& templateFace)
{
    if (templateFace.isEmpty() || DialogFaces().contains(templateFace, Qt::CaseInsensitive))
        return DialogFaces().first();
    return templateFace;
}

QStringList SongFaceCandidates()
{
    return {QStringLiteral("SimSun"), QStringLiteral("NSimSun"), QStringLiteral("AR PL UMing CN"),
            QStringLiteral("Noto Sans Mono CJK SC")};
}

QString SongFace()
{
    static const QString face = [] {
        const QStringList found = Installed(SongFaceCandidates());
        return found.isEmpty() ? SongFaceCandidates().last() : found.first();
    }();
    return face;
}

void InstallFontSubstitutions()
{
    // Common Chinese UI faces first where the system has them, then the Noto CJK faces that
    // Debian ships; asking for the SC family by name keeps Simplified glyph forms under any locale.
    QStringList ui =
        Installed({QStringLiteral("Microsoft YaHei"), QStringLiteral("PingFang SC"),
                   QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
                   QStringLiteral("WenQuanYi Micro Hei")});
    if (ui.isEmpty())
        ui << QStringLiteral("Noto Sans CJK SC");
    for (const QString& face : DialogFaces()) {
        QFont::removeSubstitutions(face);
        QFont::insertSubstitutions(face, ui);
    }
    const QString song = QString::fromUtf16(u"宋体");
    QFont::removeSubstitutions(song);
    QFont::insertSubstitutions(song, {SongFace()});
}
