#ifndef MACROLINKS_H
#define MACROLINKS_H

#include "controllertesting.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>

#include <memory>

class CommunicatorController;
class CommunicatorInterface;

// The links a macro reaches, built by link control on a fixture project:
// the internal memory as link 1 (as the sample project has it) and a
// Modbus TCP link 2 to 127.0.0.1:`port` (or links 2, 3 ... to `ports`),
// with the given tags, both links with their models' address dictionaries.
// `more` adds other parts of the description (recipes, say). The poll
// threads run and the tag database is made in this (the GUI) thread, as
// the host leaves them before macros run.
class MacroLinks
{
public:
    static constexpr char ModbusModel[] = "Modbus TCP";
    static constexpr char MemoryModel[] = "Internal Memory";

    MacroLinks(quint16 port, const QJsonArray &tags, int stationTimeoutMs, const QJsonObject &more = {});
    MacroLinks(const QList<quint16> &ports, const QJsonArray &tags, int stationTimeoutMs,
               const QJsonObject &more = {});
    ~MacroLinks();

    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    CommunicatorController &controller() { return *m_controller; }
    QMap<int, CommunicatorInterface *> links() const;

    // A tag row of the description.
    static QJsonObject tag(int id, int link, int type, const QString &address, int scale = 0);

private:
    std::unique_ptr<ControllerProject> m_project;
    std::unique_ptr<CommunicatorController> m_controller;
    QString m_error;
};

#endif // MACROLINKS_H
