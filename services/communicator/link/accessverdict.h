#ifndef ACCESSVERDICT_H
#define ACCESSVERDICT_H

// The link's verdict on one driver access, and what follows from it for
// the station, the command and the rest of the poll round. One table for
// every driver: a plug-in only tells its error apart from an error answer
// (DriverInterface::ErrorKind).
class AccessVerdict
{
public:
    enum class Outcome {
        Answered,      // a value, or a write the device took
        RefusedUnsent, // the driver's own "no": nothing reached the device
        ErrorAnswer,   // the device answered this command with an error code
        NoAnswer,      // silence, a damaged reply, another station's reply
        Abandoned,     // the same, on a connection the driver then closed
        Gone           // the connection could not be opened or the device closed it
    };

    // What the driver and the channel showed of the access.
    struct Facts
    {
        bool driverError = false;
        bool sentNothing = false;      // see UnsentRefusal
        bool errorAnswer = false;      // the driver's error kind is a refusal
        bool connectionLost = false;   // see Communicator::deviceAccess
        bool connectionClosed = false; // the driver's connection is closed after the call
    };

    // What follows from an outcome.
    struct Consequences
    {
        bool stationAnswered = false;  // it leaves error and the reconnect pause
        bool failsAlone = false;       // told with its reason; the station's status stays
        bool stationSilent = false;    // the station's other reads of the round are skipped
        bool stationFailure = false;   // counts towards the station's error
        bool paceReconnect = false;
        bool deferCommand = false;     // asked after the station's others from the next round
    };

    static Outcome judge(const Facts &facts);
    // `answeredThisRound`: the station answered another command of this
    // round before. `poll`: the poll thread's read, which rounds govern.
    static Consequences follow(Outcome outcome, bool answeredThisRound, bool poll);
};

#endif // ACCESSVERDICT_H
