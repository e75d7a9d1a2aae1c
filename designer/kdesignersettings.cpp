#include "kdesignersettings.h"

#include <QSettings>

KDesignerSettings::KDesignerSettings(QSettings &settings)
    : m_settings(settings)
{
}

void KDesignerSettings::beginGroup(const QString &prefix)
{
    m_settings.beginGroup(prefix);
}

void KDesignerSettings::endGroup()
{
    m_settings.endGroup();
}

bool KDesignerSettings::contains(const QString &key) const
{
    return m_settings.contains(key);
}

void KDesignerSettings::setValue(const QString &key, const QVariant &value)
{
    m_settings.setValue(key, value);
}

QVariant KDesignerSettings::value(const QString &key, const QVariant &defaultValue) const
{
    return m_settings.value(key, defaultValue);
}

void KDesignerSettings::remove(const QString &key)
{
    m_settings.remove(key);
}
