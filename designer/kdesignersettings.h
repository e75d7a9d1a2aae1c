#ifndef KDESIGNERSETTINGS_H
#define KDESIGNERSETTINGS_H

#include <QtDesigner/abstractsettings.h>

class QSettings;

// The editor core's settings, kept in the host's settings object: Qt's own
// would open a settings file of its own choosing in the user's home folder.
// The settings object must outlive the core.
class KDesignerSettings : public QDesignerSettingsInterface
{
public:
    explicit KDesignerSettings(QSettings &settings);

    void beginGroup(const QString &prefix) override;
    void endGroup() override;
    bool contains(const QString &key) const override;
    void setValue(const QString &key, const QVariant &value) override;
    QVariant value(const QString &key, const QVariant &defaultValue = QVariant()) const override;
    void remove(const QString &key) override;

private:
    QSettings &m_settings;
};

#endif // KDESIGNERSETTINGS_H
