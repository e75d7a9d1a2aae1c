#ifndef CONTROLLINE_H
#define CONTROLLINE_H

#include <QJsonObject>

class QTcpSocket;

// The control connection of a scripted device or relay: one JSON order a
// line, one JSON answer a line.
namespace ControlLine {

// A device answers at once; a machine loaded by builds may hold it up for
// seconds. A bound only a device that hangs reaches.
constexpr int AnswerTimeoutMs = 30000;

// Sends `order` on `line` and returns its answer; {"ok": false, "error": ...}
// when it could not be sent or no answer came within `timeoutMs`. The line
// is then closed: an answer that came later would be taken for the next
// order's.
QJsonObject exchange(QTcpSocket &line, const QJsonObject &order, int timeoutMs = AnswerTimeoutMs);

} // namespace ControlLine

#endif // CONTROLLINE_H
