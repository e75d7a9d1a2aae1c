#ifndef FAKEMODBUSSLAVE_H
#define FAKEMODBUSSLAVE_H

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QVector>

// Slaves on one RTU line, answering requests of functions 1 to 6, 15 and 16
// from four tables of 65536 entries shared by all stations; requests to
// other stations, broadcasts and frames with a bad CRC get no reply,
// other functions exception 1.
class FakeModbusSlave
{
public:
    explicit FakeModbusSlave(QSet<int> stations = {1});

    QByteArray answer(const QByteArray &request);

    QVector<bool> coils = QVector<bool>(65536);
    QVector<bool> inputs = QVector<bool>(65536);
    QVector<quint16> holding = QVector<quint16>(65536);
    QVector<quint16> inputRegisters = QVector<quint16>(65536);
    // Last value written to holding register 1299 per station.
    QMap<int, quint16> register1300ByStation;

private:
    QByteArray readBits(const QVector<bool> &table, int offset, int count) const;
    QByteArray readRegisters(const QVector<quint16> &table, int offset, int count) const;

    QSet<int> m_stations;
};

// Frames for scripting replies.
QByteArray rtuFrame(const QByteArray &stationAndPdu);
QByteArray hexBytes(const char *hex);

#endif // FAKEMODBUSSLAVE_H
