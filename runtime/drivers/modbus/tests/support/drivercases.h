#ifndef DRIVERCASES_H
#define DRIVERCASES_H

#include "communicatorcommand.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <vector>

class DriverInterface;
class ScriptedChannel;

// One read by a driver: the single request it sends for the command and the
// value it gives back, both as hex.
struct DriverReadCase
{
    const char *name;
    CommunicatorCommand command;
    const char *request;
    const char *value;
};

// One write by a driver: the data it is handed and the requests it sends in
// turn, as hex (spaces only group the fields for the reader).
struct DriverWriteCase
{
    const char *name;
    CommunicatorCommand command;
    const char *data;
    QList<const char *> requests;
};

// The part of a sent frame that the cases give: the framing differs per driver.
using SentRequest = std::function<QByteArray(const QByteArray &frame)>;

// Each case on a cleared channel. Call them under ASSERT_NO_FATAL_FAILURE:
// a case that sends the wrong number of requests stops the test.
void expectReads(DriverInterface &driver, ScriptedChannel &channel, const SentRequest &sentRequest,
                 const std::vector<DriverReadCase> &cases);
void expectWrites(DriverInterface &driver, ScriptedChannel &channel, const SentRequest &sentRequest,
                  const std::vector<DriverWriteCase> &cases);

#endif // DRIVERCASES_H
