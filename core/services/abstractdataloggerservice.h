#ifndef ABSTRACTDATALOGGERSERVICE_H
#define ABSTRACTDATALOGGERSERVICE_H

#include "i18nstring.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVector>

// The data logger as tables, trends and other services see it: the
// project's groups by index, their element names, and each group's log as
// one sequence of records (4 bytes of seconds since 1970, 4 bytes of
// milliseconds, then the elements' bytes; little-endian), oldest first.
// Records of a group are announced by `triggered`, a cleared log by
// `cleared`, on the thread that recorded or cleared.
class AbstractDataLoggerService : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual int groupCount() = 0;
    virtual QList<QString> getLogElementNames(int group, int language) = 0;
    virtual int getElementCount(int group) = 0;
    virtual bool getAllLog(int group, QList<QByteArray> &records) = 0;
    virtual bool getDataAfterTime(int group, const QDateTime &from, int &count, QList<QByteArray> &records) = 0;
    virtual QList<I18nString> getAllElementsI18nNames() = 0;
    virtual void setI18nString(int id, int language, QString &text) = 0;
    virtual QDateTime getFirstLogTime(int group) = 0;
    virtual QDateTime getLastLogTime(int group) = 0;
    virtual int getRecordsTime(const QByteArray &record) = 0;
    virtual int getRecordsMilliSecond(const QByteArray &record) = 0;
    virtual QVector<int> getElementData(int group, const QByteArray &record) = 0;
    virtual int groupRecordsSize(int group) = 0;
    virtual int groupMaxRecords(int group) = 0;
    virtual QString groupName(int group) = 0;
    // The folder the FTP service offers as the data-log folder.
    virtual QString getExportPath() { return QString(); }
    virtual int numLogRecords(int group) = 0;
    virtual QByteArray getRecordDataByIndex(int group, int index) = 0;
    virtual bool isHighPrecisionTimer(int group) = 0;

signals:
    void triggered(int groupID);
    void triggered(int groupID, QByteArray ba);
    void cleared(int groupID);
};

#endif // ABSTRACTDATALOGGERSERVICE_H
