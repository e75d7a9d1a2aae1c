#ifndef ABSTRACTALARMSERVICE_H
#define ABSTRACTALARMSERVICE_H

#include "i18nstring.h"

#include <QMap>
#include <QSet>
#include <QString>

// The alarm service as widgets and screens see it. It carries the project's
// customized words: per default alarm text, the replacement in each language.
class AbstractAlarmService
{
public:
    virtual bool isEnable(int row) = 0;
    virtual void enableAlarmItemAt(int row) = 0;
    virtual void disableAlarmItemAt(int row) = 0;
    virtual void showManageScreen() = 0;
    virtual bool isAutoClose(int row) = 0;
    virtual void setAutoClose(int row, bool autoClose) = 0;
    virtual void unTrigger(int row) = 0;
    virtual void showNotifyDialog(int row) = 0;
    virtual void showCustomScreen(int row) = 0;
    virtual void deletHistory(int row) = 0;
    virtual void clearHistory() = 0;
    virtual void setAck(int row, bool ack) = 0;
    virtual void clearTriggeredCount(int row) = 0;
    virtual QSet<int> clearAllTriggeredCount() = 0;
    virtual int clearHistoryTriggeredCount(int row) = 0;
    virtual QSet<int> modifiedHistoryItem(QSet<int> rows) = 0;
    virtual QString getTriggeredAlarmString() = 0;
    virtual void updateTriggeredString() = 0;

    // The customized word of key in the current language, or key itself
    // while there is none.
    virtual QString customizedWord(const QString &key);

protected:
    AbstractAlarmService() = default;
    ~AbstractAlarmService() = default;

    QMap<QString, I18nString> m_customizedWords;
};

#endif // ABSTRACTALARMSERVICE_H
