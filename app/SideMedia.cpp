#include "app/SideMedia.h"

#include <QStringList>

#include "platform/Text.h"

void CSideMedia::GroupPicked(MediumGroup group)
{
    if (m_shell && m_shell->group != group)
        m_shell.reset();
}

void CSideMedia::TubeSelectorChosenByHand(MediumGroup selectorGroup)
{
    if (m_tube && m_tube->group != selectorGroup)
        m_tube.reset();
}

void CSideMedia::Clear()
{
    m_shell.reset();
    m_tube.reset();
}

CSideMedia::Line CSideMedia::Describe(bool sidesApart) const
{
    QStringList sides;
    if (!sidesApart) {
        if (m_shell)
            sides << QString::fromUtf16(u"介质: ") + Q(PickedMediumText(*m_shell));
    } else {
        if (m_shell)
            sides << QString::fromUtf16(u"壳程介质: ") + Q(PickedMediumText(*m_shell));
        if (m_tube)
            sides << QString::fromUtf16(u"管程介质: ") + Q(PickedMediumText(*m_tube));
    }
    // Both names rarely fit the line: the tooltip has them whole, a side a line.
    return {sides.join(QString::fromUtf16(u"；")), sides.join(QLatin1Char('\n'))};
}
