#ifndef BOARDLINKPEER_H
#define BOARDLINKPEER_H

#include <QByteArray>

#include <functional>

// What the board link hands on: the server link that owns the member
// buffers, the server socket and the GPIO input state, and the driver's
// error value behind it.
class BoardLinkPeer
{
public:
    virtual ~BoardLinkPeer() = default;

    // The EGM gave a sign of life.
    virtual void updateEGMLIFE_Timestamp() = 0;
    // Sends a whole frame to the back-office server.
    virtual void pushSendData(const QByteArray &frame) = 0;
    virtual void setGPIOIn(bool on) = 0;
    // A signed-in member's card was withdrawn: `frame` is the withdrawal,
    // to be sent until the server signs the member out.
    virtual void startLogout(const QByteArray &frame) = 0;
    // Runs `change` on the card info buffer with the buffer lock held, so
    // that no update of the server link comes between read and store.
    virtual void changeCardInfo(const std::function<void(QByteArray &cardInfo)> &change) = 0;
    // A frame that failed its analysis.
    virtual void updateErrorCode(quint16 code, quint16 detail) = 0;
};

#endif // BOARDLINKPEER_H
