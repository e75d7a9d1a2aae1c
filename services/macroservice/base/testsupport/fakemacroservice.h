/*
 * Answers back-end calls from public containers that a test fills beforehand and inspects
 * afterwards. Raw bytes, typed values and indirect values sit in separate maps, so a write to one
 * does not show in another. A tag id in failingWrites makes writes to it return false; byte
 * writes, and typed writes once accepted, then also set the error number, which stays until
 * something sets it again.
 */
#ifndef FAKEMACROSERVICE_H
#define FAKEMACROSERVICE_H

#include "macroserviceinterface.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <atomic>
#include <cmath>

// A macro back end for tests: tag bytes in a map by tag id, writes that
// can be made to fail, and a record of what was asked of it.
class FakeMacroService : public MacroServiceInterface
{
public:
    // The value goes to the log and nowhere else; a later idRead() still answers from
    // indirectValues.
    bool idWrite(int tagId, const QString &address, double value) override
    {
        log << QStringLiteral("idWrite %1 %2 %3").arg(tagId).arg(address).arg(value);
        return !failingWrites.contains(tagId);
    }
    double idRead(int tagId, const QString &address) override
    {
        log << QStringLiteral("idRead %1 %2").arg(tagId).arg(address);
        // An address the test did not set gives NaN, which compares unequal even to itself.
        return indirectValues.value(address, std::nan(""));
    }
    // Refused unless the test accepts typed writes; accepted ones become the
    // tag's value.
    bool writeData(int tagId, const QVariant &value) override
    {
        log << QStringLiteral("writeData %1 %2").arg(tagId).arg(value.toString());
        // Checked before failingWrites, so a refusal here leaves the error number alone.
        if (!acceptDataWrites)
            return false;
        if (failingWrites.contains(tagId)) {
            number = MacroError::WriteFailed;
            return false;
        }
        dataValues.insert(tagId, value);
        return true;
    }
    QVariant readData(int tagId) override { return dataValues.value(tagId); }
    bool syncBack() override
    {
        log << QStringLiteral("syncBack");
        return true;
    }
    int errNo() const override { return number; }
    void setErrNo(int value) override { number = value; }
    bool reportErrTo(int tagId) override
    {
        reportTag = tagId;
        return true;
    }
    bool reportErr(const QString &message) override
    {
        reported << message;
        return true;
    }
    QByteArray readTag(int tagId) override
    {
        // A missing tag and a tag holding no bytes both return an empty array; the error number
        // tells them apart.
        if (!tags.contains(tagId))
            number = MacroError::ReadFailed;
        return tags.value(tagId);
    }
    bool writeTag(int tagId, const QByteArray &data) override
    {
        if (failingWrites.contains(tagId)) {
            number = MacroError::WriteFailed;
            return false;
        }
        tags.insert(tagId, data);
        return true;
    }
    bool delay(unsigned long milliseconds) override
    {
        // Recorded, not waited for, so tests do not slow down.
        delays << milliseconds;
        return true;
    }
    QList<QVariant> infoList(int id) const override { return infoLists.value(id); }
    // Ids are list positions: with two lists, 0 and 1 exist and 2 does not.
    bool hasInfoList(int id) const override { return id >= 0 && id < infoLists.size(); }
    bool exitFlag() override { return exit.load(); }
    void forceExit() override { exit.store(true); }
    void clearExit() override { exit.store(false); }

    QHash<int, QByteArray> tags;
    QHash<int, QVariant> dataValues;
    QHash<QString, double> indirectValues;
    QSet<int> failingWrites;
    QList<QList<QVariant>> infoLists;
    bool acceptDataWrites = false;
    QStringList log;
    QStringList reported;
    QList<unsigned long> delays;
    int number = 0;
    int reportTag = 0;
    // Atomic, unlike the other members, so another thread may request the exit while a macro runs.
    std::atomic<bool> exit{false};
};

#endif // FAKEMACROSERVICE_H
