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

QString BundledUiFace() { return QStringLiteral("Vescat UI"); }

void InstallFontSubstitutions()
{
    // The bundled face is Noto Sans CJK SC cut down to the program's own texts: the same
    // pixels, without mapping the whole collection at every start. What it lacks (text the user
    // types) the toolkit draws from the installed faces that follow.
    for (const char* file : {":/fonts/VescatUi-Regular.otf", ":/fonts/VescatUi-Bold.otf"})
        QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    // Common Chinese UI faces first where the system has them, then the Noto CJK faces that
    // Debian ships; asking for the SC family by name keeps Simplified glyph forms under any locale.
    QStringList ui =
        Installed({QStringLiteral("Microsoft YaHei"), QStringLiteral("PingFang SC"),
                   BundledUiFace(), QStringLiteral("Noto Sans CJK SC"),
                   QStringLiteral("Source Han Sans SC"), QStringLiteral("WenQuanYi Micro Hei")});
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
