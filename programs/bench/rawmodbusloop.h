#ifndef RAWMODBUSLOOP_H
#define RAWMODBUSLOOP_H

#include <QtGlobal>

// The reference of the device road: plain libmodbus reads of holding
// registers, round after round, against a slave on 127.0.0.1. A round of
// more registers than one request may carry takes several requests, as a
// link's round does.
class RawModbusLoop
{
public:
    // What one read of holding registers may carry.
    static constexpr int MostRegistersPerRequest = 125;

    struct Figures
    {
        int reads = 0;                     // requests
        qint64 registers = 0;              // read by them
        double secondsPerRead = 0;         // wall-clock round trip
        double cpuSecondsPerRead = 0;      // this process's CPU time
        double cpuSecondsPerRegister = 0;
    };

    // What becomes of each round's values.
    enum class Delivery {
        // They stay with the reading thread.
        Kept,
        // A second thread, woken through an event descriptor, takes a copy
        // of each round: the least a poll thread handing every round to a
        // GUI thread costs.
        HandedOver,
        // As HandedOver, and the second thread prints each changed value as
        // a line "hh:mm:ss.zzz name value" into a pipe that another process
        // reads, in one write per round: the least a host that prints every
        // value from its GUI thread costs.
        HandedOverAndPrinted
    };

    RawModbusLoop(quint16 port, int registers);

    // Reads for `milliseconds`, with a nanosleep of `pauseMs` after each
    // request; no reads when the slave cannot be reached. The CPU time is the
    // whole process's, the second thread's with it, not the pipe reader's.
    Figures run(int milliseconds, int pauseMs = 0, Delivery delivery = Delivery::Kept) const;

private:
    quint16 m_port;
    int m_registers;
};

#endif // RAWMODBUSLOOP_H
