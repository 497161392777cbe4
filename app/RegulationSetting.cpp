#include "app/RegulationSetting.h"

#include <QSettings>

#include "platform/Text.h"

namespace {

const QString kKey = QStringLiteral("regulation");

QSettings Store()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Orvane"),
                     QStringLiteral("Vescat"));
}

} // namespace

CRegulationSetting::CRegulationSetting() { m_writer.setMaxThreadCount(1); }

CRegulationSetting::~CRegulationSetting() { m_writer.waitForDone(); }

Regulation CRegulationSetting::Load() const
{
    const QString kept = Store().value(kKey).toString();
    for (Regulation r : {Regulation::R0004_2009, Regulation::TSG21_2016})
        if (kept == Q(RegulationName(r)))
            return r;
    return Regulation::R0004_2009;
}

void CRegulationSetting::Save(Regulation regulation)
{
    const QString name = Q(RegulationName(regulation));
    m_writer.start([name] { Store().setValue(kKey, name); });
}
