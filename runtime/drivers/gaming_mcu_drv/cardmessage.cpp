#include "cardmessage.h"

#include <QDebug>

namespace {

const char SignedIn = '\x00';
const char NotSignedIn = '\x01';

bool isServiceCard(const QByteArray &cardId, const QByteArray &marker)
{
    return !marker.isEmpty() && cardId.contains(marker);
}

bool repeatsRecordedCard(const QByteArray &cardInfo, const CardMessage &message)
{
    return cardInfo.at(0) == message.status && cardInfo.mid(2, 32) == message.identity
        && cardInfo.mid(34, 32) == message.cardId;
}

// A service card shows as such; any other card goes on to the server.
CardOutcome markOrSend(QByteArray &cardInfo, const CardMessage &message, const QByteArray &marker,
                       CardOutcome outcome)
{
    if (isServiceCard(message.cardId, marker)) {
        qDebug() << " =================================== login for back to bios";
        cardInfo[0] = ServiceCardStatus;
    } else {
        qDebug() << "send server";
        outcome.sendToServer = true;
    }
    return outcome;
}

} // namespace

QByteArray maskedCardId(const QByteArray &cardId)
{
    return QByteArray(cardId.size(), '*');
}

CardOutcome applyCardMessage(QByteArray &cardInfo, const CardMessage &message, int pageIndex,
                             const QByteArray &serviceMarker)
{
    if (cardInfo.size() < 66)
        cardInfo.append(QByteArray(66 - cardInfo.size(), '\0'));
    qDebug().noquote() << "cardID" << ('"' + maskedCardId(message.cardId) + '"');
    qDebug() << int(quint8(cardInfo.at(1)));
    if (repeatsRecordedCard(cardInfo, message))
        return {};

    if (message.status == CardWithdrawn) {
        if (cardInfo.at(1) == SignedIn) {
            qDebug() << " =================================== login ok card withdraw ";
            CardOutcome outcome;
            outcome.startLogout = true;
            return markOrSend(cardInfo, message, serviceMarker, outcome);
        }
        qDebug() << " =================================== login fail card withdraw : " << int(quint8(cardInfo.at(1)));
        cardInfo[0] = CardWithdrawn;
        return {};
    }

    if (pageIndex == 1) {
        cardInfo[1] = NotSignedIn;
        cardInfo.replace(2, 32, message.identity);
        cardInfo.replace(34, 32, message.cardId);
        cardInfo[0] = message.status;
        return markOrSend(cardInfo, message, serviceMarker, {});
    }
    if (isServiceCard(message.cardId, serviceMarker)) {
        qDebug() << " =================================== login for back to bios";
        cardInfo[0] = ServiceCardStatus;
    }
    return {};
}
