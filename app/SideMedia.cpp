/*
 * Keeps the media picked for the shell side and the tube side, each as a first medium plus a list
 * of further ones. A pick starts its side afresh, while an addition extends it and skips
 * duplicates. The added list is filled only once the first medium is set, and both are cleared
 * together, so testing the first alone tells whether a side has media. When a group is chosen
 * elsewhere, media whose highest group no longer matches it are dropped.
 */
#include "app/SideMedia.h"

#include <QStringList>

#include <algorithm>

#include "platform/Text.h"

namespace {

std::vector<PickedMedium> All(const std::optional<PickedMedium>& first,
                              const std::vector<PickedMedium>& added)
{
    std::vector<PickedMedium> all;
    if (first)
        all.push_back(*first);
    all.insert(all.end(), added.begin(), added.end());
    return all;
}

void Add(std::optional<PickedMedium>& first, std::vector<PickedMedium>& added,
         const PickedMedium& medium)
{
    // On an empty side the addition becomes the first medium, which keeps the added list empty
    // until a first exists.
    if (!first) {
        first = medium;
        return;
    }
    if (*first == medium || std::find(added.begin(), added.end(), medium) != added.end())
        return;
    added.push_back(medium);
}

} // namespace

void CSideMedia::PickShell(const PickedMedium& medium)
{
    m_shell = medium;
    m_shellAdded.clear();
}

void CSideMedia::PickTube(const PickedMedium& medium)
{
    m_tube = medium;
    m_tubeAdded.clear();
}

void CSideMedia::AddShell(const PickedMedium& medium) { Add(m_shell, m_shellAdded, medium); }
void CSideMedia::AddTube(const PickedMedium& medium) { Add(m_tube, m_tubeAdded, medium); }

void CSideMedia::AddToTubeMixture(const PickedMedium& medium, bool sidesApart)
{
    // With one common side the shell's media go into the tube's mixture first: shell A + B and new
    // C give an empty tube A + B + C.
    if (!sidesApart)
        for (const PickedMedium& m : ShellMedia())
            AddTube(m);
    AddTube(medium);
}

std::vector<PickedMedium> CSideMedia::ShellMedia() const { return All(m_shell, m_shellAdded); }
std::vector<PickedMedium> CSideMedia::TubeMedia() const { return All(m_tube, m_tubeAdded); }

MediumGroup CSideMedia::HighestGroup(const std::vector<PickedMedium>& media)
{
    MediumGroup best = MediumGroup::None;
    // First replaces whatever was found before it, so Second followed by First yields First; media
    // of neither group leave None.
    for (const PickedMedium& m : media)
        if (m.group == MediumGroup::First || (m.group == MediumGroup::Second && !IsChosen(best)))
            best = m.group;
    return best;
}

void CSideMedia::GroupPicked(MediumGroup group)
{
    // A group equal to the mixture's highest keeps the media; the tube side is untouched.
    if (m_shell && HighestGroup(ShellMedia()) != group) {
        m_shell.reset();
        m_shellAdded.clear();
    }
}

void CSideMedia::ShellGroupChosenByHand()
{
    m_shell.reset();
    m_shellAdded.clear();
}

void CSideMedia::TubeSelectorChosenByHand(MediumGroup selectorGroup)
{
    if (m_tube && HighestGroup(TubeMedia()) != selectorGroup) {
        m_tube.reset();
        m_tubeAdded.clear();
    }
}

void CSideMedia::Clear()
{
    m_shell.reset();
    m_tube.reset();
    m_shellAdded.clear();
    m_tubeAdded.clear();
}

CSideMedia::Line CSideMedia::Describe(bool sidesApart) const
{
    const auto names = [](const std::vector<PickedMedium>& media) {
        QStringList parts;
        for (const PickedMedium& m : media)
            parts << Q(PickedMediumText(m));
        return parts.join(QStringLiteral(" + "));
    };
    QStringList sides;
    if (!sidesApart) {
        // Tube media, even if held, are not shown here.
        if (m_shell)
            sides << QString::fromUtf16(u"介质: ") + names(ShellMedia());
    } else {
        if (m_shell)
            sides << QString::fromUtf16(u"壳程介质: ") + names(ShellMedia());
        if (m_tube)
            sides << QString::fromUtf16(u"管程介质: ") + names(TubeMedia());
    }
    // Both names rarely fit the line: the tooltip has them whole, a side a line.
    return {sides.join(QString::fromUtf16(u"；")), sides.join(QLatin1Char('\n'))};
}
