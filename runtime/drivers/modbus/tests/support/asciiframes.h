#ifndef ASCIIFRAMES_H
#define ASCIIFRAMES_H

#include <QByteArray>

class FakeModbusSlave;

// Modbus ASCII frames for tests, made here without the library's code:
// ":", upper-case hex pairs of the station and the unit, the LRC, CR LF.
QByteArray asciiFrame(const QByteArray &stationAndPdu);
// The station and unit of a frame, without checking anything.
QByteArray asciiPayload(const QByteArray &frame);
// The unit of a frame: its payload without the station.
QByteArray asciiUnit(const QByteArray &frame);
// The slaves' answer to an ASCII request (none for a request the RTU slaves
// would not answer), as an ASCII frame.
QByteArray asciiAnswer(FakeModbusSlave &slave, const QByteArray &request);

#endif // ASCIIFRAMES_H
