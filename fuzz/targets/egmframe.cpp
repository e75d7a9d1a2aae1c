// Bytes from a gaming machine's board through the board listener's receive
// loop, and every payload through each response check of the gaming
// frames. Input: a byte whose low bit sets the page index, then the line's
// bytes. The loop must keep its buffer within one frame and never hand on
// a frame that its header does not describe; a check that refuses must
// leave its outputs as they were, one that accepts must keep the member
// buffers at their sizes.
#include "clock.h"
#include "fuzzinput.h"
#include "protocolcontroller.h"
#include "seriallistener.h"
#include "streamchannel.h"

#include <functional>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Member buffers as the server link keeps them, with a mark in every byte.
struct MemberBuffers
{
    ProtocolInfo info;
    QByteArray cardInfo = QByteArray(ProtocolController::CardInfoSize, '\x5A');
    QByteArray credit = QByteArray(ProtocolController::CreditConditionSize, '\x5A');
    QByteArray promotional = QByteArray(ProtocolController::PromotionalInfoSize, '\x5A');

    bool operator==(const MemberBuffers &other) const
    {
        return info.identity == other.info.identity && cardInfo == other.cardInfo && credit == other.credit
            && promotional == other.promotional;
    }
    bool haveTheirSizes() const
    {
        return info.identity.size() == 32 && cardInfo.size() == ProtocolController::CardInfoSize
            && credit.size() == ProtocolController::CreditConditionSize
            && promotional.size() == ProtocolController::PromotionalInfoSize;
    }
};

// Runs one analysis on fresh buffers: refused, it changed nothing.
void checkAnalysis(const std::function<bool(MemberBuffers &)> &analysis)
{
    MemberBuffers buffers;
    const bool accepted = analysis(buffers);
    check(accepted || buffers == MemberBuffers());
    check(buffers.haveTheirSizes());
}

void analyseEveryWay(const ProtocolController &protocol, const QByteArray &payload)
{
    char status = 0;
    QByteArray identity, cardId;
    if (protocol.analysisCardReaderResponse(payload, status, identity, cardId))
        check(identity.size() == 32 && cardId.size() == 32);
    checkAnalysis([&](MemberBuffers &b) {
        return protocol.analysisLCD_MemberSignInOut_Response(payload, b.info, b.cardInfo, b.promotional);
    });
    checkAnalysis([&](MemberBuffers &b) {
        return protocol.analysisLCD_MemberProfile_Response(payload, b.cardInfo, b.credit, b.promotional);
    });
    checkAnalysis(
        [&](MemberBuffers &b) { return protocol.analysisLCD_MemberPromotion_Response(payload, b.promotional); });
    checkAnalysis([&](MemberBuffers &b) { return protocol.analysisEGMCreditInqueryResponse(payload, b.credit); });
    checkAnalysis([&](MemberBuffers &b) {
        int count = -1;
        bool accepted = false;
        const bool ok = protocol.analysisCreditWithdrawDepositResponse(payload, b.info, b.credit, count, accepted);
        check(ok ? count >= 0 && count <= 255 : count == -1);
        return ok;
    });
    ProtocolInfo info;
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
    // The loop is driven here, pass by pass, rather than by its thread.
    listener.setDeviceInterface(&channel, &protocol, &peer);
    listener.stop();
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
