#ifndef CARDMESSAGE_H
#define CARDMESSAGE_H

#include <QByteArray>

// A card reader message from the board, unpacked.
struct CardMessage
{
    char status = 0;
    QByteArray identity;
    QByteArray cardId;
};

// What a card reader message asks of the server link beyond the change to
// the card info buffer.
struct CardOutcome
{
    bool startLogout = false;
    bool sendToServer = false;
};

// The status the card info buffer shows for a service card.
constexpr char ServiceCardStatus = '#';
constexpr char CardWithdrawn = '\x02';

// Applies a card reader message to the card info buffer: records a card
// inserted while the sign-in page shows (page index 1), starts the logout
// when a signed-in member's card is withdrawn, and marks a service card
// (one whose card ID holds `serviceMarker`; an empty marker marks none).
// A message that repeats the recorded card changes nothing.
CardOutcome applyCardMessage(QByteArray &cardInfo, const CardMessage &message, int pageIndex,
                             const QByteArray &serviceMarker);

// The card ID as a trace may show it.
QByteArray maskedCardId(const QByteArray &cardId);

#endif // CARDMESSAGE_H
