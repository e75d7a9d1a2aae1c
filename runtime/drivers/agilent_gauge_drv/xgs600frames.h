#ifndef XGS600FRAMES_H
#define XGS600FRAMES_H

#include "stationframes.h"

#include <QByteArray>
#include <QString>

// The ASCII commands of Agilent XGS-600 gauge controllers: "#", the station
// and the command code as two hex digits each, CR; the controller answers
// ">", its data and CR.
namespace Xgs600 {

constexpr char Cr = '\r';
// Reads the pressures of all gauges, a list separated by ",".
constexpr int ReadPressures = 0x0F;
// Reads the pressure unit: 0 Torr, 1 mBar, 2 Pascal.
constexpr int ReadUnit = 0x13;

// An answer may hold this many bytes.
constexpr int ReplySize = 640;

QByteArray command(int station, int code);

// An answer runs from ">" (or the "?" of the controller's refusal, "?FF")
// to its CR.
StationFrameBounds answerBounds();

// The answer's data, trimmed of white space; an empty `error` when the
// answer holds (">", data, one CR at its end), else the reason.
QByteArray replyData(const QByteArray &reply, QString &error);

} // namespace Xgs600

#endif // XGS600FRAMES_H
