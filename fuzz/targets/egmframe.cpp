// Bytes from a gaming machine's board through the board listener's receive
// loop, and every payload through each response check of the gaming
// frames. Input: a byte whose low bit sets the page index, then the line's
// bytes. The loop must keep its buffer within one frame and never hand on
// a frame that its header does not describe; a check that refuses must
// leave its outputs as they were, one that accepts must keep the member
// buffers at their sizes.
#include "fuzzinput.h"
#include "protocolcontroller.h"
#include "seriallistener.h"
#include "streamchannel.h"

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void analyseEveryWay(const ProtocolController &protocol, const QByteArray &payload)
{
    ProtocolInfo info;
    QByteArray cardInfo(ProtocolController::CardInfoSize, '\x5A');
    QByteArray credit(ProtocolController::CreditConditionSize, '\x5A');
    QByteArray promotional(ProtocolController::PromotionalInfoSize, '\x5A');
    const QByteArray cardBefore = cardInfo, creditBefore = credit, promotionalBefore = promotional;
    auto unchangedUnless = [&](bool accepted) {
        if (!accepted)
            check(cardInfo == cardBefore && credit == creditBefore && promotional == promotionalBefore
                  && info.identity == QByteArray(32, '\0'));
        check(cardInfo.size() == ProtocolController::CardInfoSize
              && credit.size() == ProtocolController::CreditConditionSize
              && promotional.size() == ProtocolController::PromotionalInfoSize && info.identity.size() == 32);
    };

    char status = 0;
    QByteArray identity, cardId;
    if (protocol.analysisCardReaderResponse(payload, status, identity, cardId))
        check(identity.size() == 32 && cardId.size() == 32);
    unchangedUnless(protocol.analysisLCD_MemberSignInOut_Response(payload, info, cardInfo, promotional));
    info = ProtocolInfo();
    unchangedUnless(protocol.analysisLCD_MemberProfile_Response(payload, cardInfo, credit, promotional));
    unchangedUnless(protocol.analysisLCD_MemberPromotion_Response(payload, promotional));
    int count = -1;
    bool accepted = false;
    const bool credited = protocol.analysisCreditWithdrawDepositResponse(payload, info, credit, count, accepted);
    unchangedUnless(credited);
    check(credited || count == -1);
    unchangedUnless(protocol.analysisEGMCreditInqueryResponse(payload, credit));
    bool flag = false;
    protocol.analysisPasswordVerifyResponse(payload, info, flag);
    unsigned char sequence = 0;
    protocol.analysisServiceCallPollResponse(payload, flag, sequence);
    protocol.analysisEGMDisablePollInqueryResponse(payload, flag);
    QByteArray value = payload.mid(34, 4), result;
    if (protocol.analysisRestrictedCreditInquirResponse(payload, info, value, result))
        check(result.size() == 8);
    const int type = ProtocolController::analysisResponseType(payload);
    check(type >= 0 && type <= 12);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    SteppedClock clock;
    const int page = input.takeByte() & 1;
    const QByteArray line = input.rest();

    ProtocolController protocol;
    StreamChannel channel;
    RecordingPeer peer;
    SerialListener listener;
    listener.setServiceCardMarker("#SV");
    listener.setPageInfo(page);
    channel.feed(line);
    while (channel.pending() > 0) {
        listener.receiveOnce();
        check(listener.bufferedBytes() <= ProtocolController::MaximumFrameSize);
    }
    for (const QByteArray &frame : peer.sentToServer) {
        int length = -1;
        check(protocol.checkEchoHeader(frame, length) && frame.size() == 8 + length);
    }
    check(peer.cardInfo.size() == ProtocolController::CardInfoSize);

    analyseEveryWay(protocol, line);
    if (line.size() > 8)
        analyseEveryWay(protocol, line.mid(8));
    return 0;
}
