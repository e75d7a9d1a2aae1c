#ifndef DRIVERSCALE_H
#define DRIVERSCALE_H

#include "driverbase.h"

#include <QByteArray>

#include <functional>

class CommunicatorCommand;

// A weighing-scale board on a serial line, speaking the text protocol of
// scaleprotocol.h. The panel sees eight byte blocks by keyword and index:
// boardInfo (the board's information lines, fetched on the first read and
// again every twelfth), currentWeight (asked on every read), readbuf (the
// last capture), boardControl (a write runs control command n and checks
// the board's answer), and caprateTime, limitUpDownValue, capacityValue and
// setValue, the parameters those commands send.
//
// A control command whose answer is missing, short or not the expected
// text fails the write, with the reason as the last error; so does a value
// the command does not take. Answers are collected up to a bound, so one
// that never ends fails as too long. Writes past a block's end are refused.
class DriverScale : public DriverBase
{
    Q_OBJECT

public:
    DriverScale();

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;
    bool validation(const QString &text) override;

    // Board information reads answered from the block between two fetches.
    static constexpr int BoardInfoReadsBetweenFetches = 11;
    // How long the line must be quiet before the next command after an
    // answer that was too long.
    static constexpr int TailQuietMs = 50;

private:
    using ChunkFilter = std::function<void(QByteArray &answer)>;
    using Complete = std::function<bool(const QByteArray &answer)>;

    QByteArray readBoardInfo(AbstractDeviceInterface *channel, int offset, int size);
    QByteArray readCurrentWeight(AbstractDeviceInterface *channel, int offset, int size);
    QByteArray readCapture(AbstractDeviceInterface *channel, int offset, int size);
    QByteArray readCapacity(int offset, int size);
    bool fetchBoardInfo(AbstractDeviceInterface *channel);

    bool store(QByteArray &block, int offset, const QByteArray &data, int size, const QString &address);
    bool runControl(AbstractDeviceInterface *channel, int index, int value);
    // The control commands by what their answer is checked against.
    bool okAnsweredCommand(AbstractDeviceInterface *channel, int value, const QByteArray &command);
    bool limitCommand(AbstractDeviceInterface *channel, int value);
    bool capacityCommand(AbstractDeviceInterface *channel, int value);
    bool setPointCommand(AbstractDeviceInterface *channel);

    void send(AbstractDeviceInterface *channel, const QByteArray &command);
    // One read of up to `size` bytes.
    QByteArray readAnswer(AbstractDeviceInterface *channel, int size);
    // Reads chunks of up to `chunk` bytes until `complete` holds for all
    // collected (after `filter`); false, with the error set, when a chunk
    // brings nothing or the answer grows past its bound.
    bool collect(AbstractDeviceInterface *channel, int chunk, const Complete &complete, QByteArray &answer,
                 const ChunkFilter &filter = ChunkFilter());
    QByteArray answerFrom(const QByteArray &block, int offset, int size);
    bool refuse(const QString &text);

    int m_boardInfoAge = BoardInfoReadsBetweenFetches;
    bool m_capturePending = false;
    bool m_takeSettings = true;
    QByteArray m_boardInfo;
    QByteArray m_boardControl;
    QByteArray m_currentWeight;
    QByteArray m_caprateTime;
    QByteArray m_limits;
    QByteArray m_capacity;
    QByteArray m_setValue;
    QByteArray m_readbuf;
};

#endif // DRIVERSCALE_H
