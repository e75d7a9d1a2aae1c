#ifndef SERVERLINK_H
#define SERVERLINK_H

#include <QByteArray>

#include <functional>

// What the gaming driver asks of its back-office server link: the
// connection, the member buffers, and the requests a tag write starts.
class ServerLink
{
public:
    virtual ~ServerLink() = default;

    // Tries to connect when not connected, waiting for the attempt; whether
    // the link is connected.
    virtual bool connectToServer(quint32 address, quint32 port) = 0;

    virtual QByteArray cardInfoBuffer() = 0;
    virtual QByteArray creditConditionBuffer() = 0;
    virtual QByteArray promotionalInfoBuffer() = 0;
    virtual QByteArray creditWithdrawDepositBuffer() = 0;
    // Runs `change` on the card info buffer under the buffer lock.
    virtual void changeCardInfo(const std::function<void(QByteArray &cardInfo)> &change) = 0;

    virtual bool getConnectEGM() const = 0;
    virtual bool getGPIOInStatus() const = 0;

    // Requests a service call (true) or cancels the active one.
    virtual void serviceCall(bool call) = 0;
    virtual void sendEGMEnablePoll(bool enable) = 0;
    virtual void sendQRCode(const QByteArray &code) = 0;
    virtual void sendGPIOOut(bool on) = 0;
    virtual void setPageInfo(int page) = 0;
    // Replaces `length` bytes of the credit withdraw/deposit buffer at
    // `offset`; with `send`, sends the request the buffer then describes.
    virtual void updateCreditWithdrawDepositBuffer(const QByteArray &data, int offset, int length, bool send) = 0;
};

#endif // SERVERLINK_H
