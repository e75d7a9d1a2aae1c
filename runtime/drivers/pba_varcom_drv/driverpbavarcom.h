#ifndef DRIVERPBAVARCOM_H
#define DRIVERPBAVARCOM_H

#include "communicatorcommand.h"
#include "driverbase.h"
#include "varcomframes.h"
#include "varcomvariables.h"

#include <QByteArray>
#include <QSet>

#include <functional>

// PBA MaxTune servo drives on an RS-232 line with VarCom in checksum mode
// (varcomframes.h). A tag address names a drive variable (varcomvariables.h):
// KCP0, VR3, HALLSINV0.1, EN. Before the first access to a drive the driver
// selects it and switches its checksum mode on; until that succeeds every
// call to that drive tries it again and fails at once. Each drive of a line
// is set up on its own. Every attempt of an access then selects
// the drive by its station (0 to 99) and exchanges one or two checksummed
// lines with it; accesses are tried 1 + the node's retries times.
class DriverPbaVarCom : public DriverBase
{
    Q_OBJECT

public:
    DriverPbaVarCom();

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;

private:
    using Variable = VarComVariables::Variable;

    // Bits and bit runs go by bits, bytes to eight-byte values and blocks by
    // value; other types are not served.
    enum class Road { Bits, Data, None };
    static Road roadOf(CommunicatorCommand::DataType type);

    // Confirms the checksum mode of the channel's drive once for the
    // driver's life.
    bool checksumEnabled(AbstractDeviceInterface *channel);
    bool enableChecksum(AbstractDeviceInterface *channel);
    bool changeStation(AbstractDeviceInterface *channel);
    // Sends the station select of `length` bytes in the command buffer;
    // the drive answers with its echo and the prompt.
    bool selectStation(AbstractDeviceInterface *channel, int length);
    // False, with the error set, for a station the protocol cannot select.
    bool stationIsValid(int station);
    // What an address names: the variable (null when the drive has none),
    // the name as written, the index and the bit.
    struct Target
    {
        QByteArray name;
        int index = 0;
        int bit = 0;
        const Variable *variable = nullptr;
    };
    // Whether the variable serves the access; if not, the reason is set
    // and nothing is sent.
    bool canRead(const CommunicatorCommand &command, const Variable *variable, Road road);
    bool canWrite(const CommunicatorCommand &command, const Variable *variable, Road road);

    QByteArray readBits(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const Target &target);
    QByteArray safeReadData(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                            const Target &target);
    QByteArray readDevice(AbstractDeviceInterface *channel, const Variable &variable, const QByteArray &name,
                          int index);
    bool writeBit(AbstractDeviceInterface *channel, const Target &target, const QByteArray &data);
    bool safeWriteData(AbstractDeviceInterface *channel, const Target &target, const QByteArray &data);
    // Selects the station and writes `target`: a command word by its bare
    // name, any other variable in the frame `pack` makes in the command
    // buffer, given the value the drive holds now when the variable has
    // `readFirst` (read before, else null).
    bool writeTarget(AbstractDeviceInterface *channel, const Target &target, VarComVariables::Flag readFirst,
                     const std::function<int(const QByteArray *)> &pack);
    // Sends the write frame of `length` bytes in the command buffer and
    // checks the drive's answer.
    bool sendWriteFrame(AbstractDeviceInterface *channel, int length);

    // Sends the read line of `name`; its length.
    int sendReadingCmd(AbstractDeviceInterface *channel, const QByteArray &name);
    // Whether the reply begins with the echo of the `length` bytes of the
    // command buffer; if not, the error is set.
    bool echoesCommand(int received, int length);
    // Discards unread input, sends the `length` bytes of the command buffer
    // and receives the reply; "MaxTune no response" when none came.
    int exchange(AbstractDeviceInterface *channel, int length);
    // Copies a fixed command line into the command buffer; its length.
    int putCommand(const char *text);
    // Receives one reply, to its prompt, into the reply buffer; its length.
    int recvRspUntilEndPattern(AbstractDeviceInterface *channel);
    bool validateRsp(int length);
    bool rspHasError(int length);

    // The reply as text: its first `length` bytes, or fewer up to a NUL.
    QString replyText(int length) const;
    // Whether the reply begins with `textLength` bytes of `text` (-1: all of it).
    bool replyBeginsWith(int length, const char *text, int textLength = -1) const;
    bool replyEndsWithPrompt(int length) const;

    VarComVariables m_variables;
    // The stations whose drives have their checksum mode on.
    QSet<int> m_checksumStations;
    char m_cmdBuffer[VarCom::CommandBufferSize] = {};
    char m_rspBuffer[VarCom::ReplyBufferSize] = {};
};

#endif // DRIVERPBAVARCOM_H
