#ifndef PROTOCOLCONTROLLER_H
#define PROTOCOLCONTROLLER_H

#include "framefinder.h"

#include <QByteArray>

// The member identity the server gave at the last sign-in: always 32 bytes.
struct ProtocolInfo
{
    QByteArray identity = QByteArray(32, '\0');
};

// The frames the panel exchanges with the gaming machine's board and the
// back-office server: an 8-byte header (magic E1 E2 E3 E4, little-endian
// payload length) and a payload led by a class byte and, for classes 2
// and 3, a code byte. Builds every query and checks and unpacks every
// response; holds nothing but the magic, so any thread may call it.
//
// "payload" is a received frame without its 8 header bytes. The analysis
// operations return true when the payload was accepted and their outputs
// written; on false no output was touched.
class ProtocolController
{
public:
    // Response types, from the payload's leading bytes.
    enum ResponseType {
        Unclassified = 0,
        EgmData = 1,
        EgmLife = 2,
        MemberSignInOut = 3,
        MemberProfile = 4,
        MemberPromotion = 5,
        CreditWithdrawDeposit = 6,
        CardReader = 7,
        ServiceCallPoll = 8,
        EgmCredit = 9,
        EgmEnablePoll = 10,
        Reserve = 11,
        QrCode = 12,
    };

    // Sizes of the member buffers the analyses write into.
    static constexpr int CardInfoSize = 182;
    static constexpr int CreditConditionSize = 240;
    static constexpr int PromotionalInfoSize = 1329;
    static constexpr int CreditWithdrawDepositSize = 9;
    // The largest frame a 16-bit length field can announce.
    static constexpr int MaximumFrameSize = 8 + 0xFFFF;

    ProtocolController();

    QByteArray magic() const { return m_magic; }
    static void initProtocolInfo(ProtocolInfo &info);
    static int getEchoHeaderLength() { return 8; }

    void generateEchoPollDataQuery(QByteArray &out, const int &length) const;
    // False for a frame shorter than a header or not led by the magic.
    bool checkEchoHeader(const QByteArray &frame, int &length) const;
    // Where a frame starts in what a line brought: the magic, and the
    // length its header gives (none for the card reader query's FF FF FF
    // FF); a header whose length field is another magic was cut short.
    // The frames carry no check.
    static FrameFinder::Scan scanFrame(const char *bytes, int size);
    static int analysisResponseType(const QByteArray &payload);

    void generateCardReaderQuery(QByteArray &out) const;
    QByteArray cardWithdrawData() const;
    void generatePasswordVerifyQuery(QByteArray &out, const ProtocolInfo &info, const QByteArray &password) const;
    void generateRestrictedCreditInquiryQuery(QByteArray &out, const ProtocolInfo &info,
                                              const QByteArray &value) const;
    void generateCreditWithdrawDepositQuery(QByteArray &out, const ProtocolInfo &info, const int &action,
                                            const QByteArray &cashable, const QByteArray &nonRestricted,
                                            const QByteArray &third) const;
    void generateServiceCallPollInquery(QByteArray &out, const bool &call, const unsigned char &sequence) const;
    void generateEGMCreditInquery(QByteArray &out) const;
    void generateEGMEnsablePollInquery(QByteArray &out, const bool &enable) const;
    void generateQRCodePoll(QByteArray &out, QByteArray data) const;

    bool analysisCardReaderResponse(const QByteArray &payload, char &status, QByteArray &identity,
                                    QByteArray &cardId) const;
    bool analysisLCD_MemberSignInOut_Response(const QByteArray &payload, ProtocolInfo &info, QByteArray &cardInfo,
                                              QByteArray &promotional) const;
    bool analysisLCD_MemberProfile_Response(const QByteArray &payload, QByteArray &cardInfo,
                                            QByteArray &creditCondition, QByteArray &promotional) const;
    bool analysisLCD_MemberPromotion_Response(const QByteArray &payload, QByteArray &promotional) const;
    bool analysisPasswordVerifyResponse(const QByteArray &payload, const ProtocolInfo &info, bool &accepted) const;
    bool analysisRestrictedCreditInquirResponse(const QByteArray &payload, const ProtocolInfo &info,
                                                QByteArray &value, QByteArray &result) const;
    bool analysisCreditWithdrawDepositResponse(const QByteArray &payload, ProtocolInfo &info,
                                               QByteArray &creditCondition, int &count, bool &accepted) const;
    bool analysisServiceCallPollResponse(const QByteArray &payload, bool &acknowledged,
                                         unsigned char &sequence) const;
    bool analysisEGMCreditInqueryResponse(const QByteArray &payload, QByteArray &creditCondition) const;
    bool analysisEGMDisablePollInqueryResponse(const QByteArray &payload, bool &enabled) const;

    static int getCardReaderResponseLength() { return 67; }
    static int getLCD_MemberSignInOut_ResponseLength() { return 510; }
    static int getLCD_MemberProfile_ResponseLength() { return 502; }
    static int getLCD_MemberPromotio_ResponseLength() { return 802; }
    static int getPasswordVerifyResponseLength() { return 35; }
    static int getCreditWithdrawDepositLength() { return 84; }
    static int getServiceCallPollLength() { return 4; }
    static int getEGMCreditInqueryLength() { return 26; }
    static int getEGMDisablePollInqueryLength() { return 3; }

private:
    // The header for `length` payload bytes followed by the class and code.
    QByteArray query(int length, char messageClass, char code) const;

    QByteArray m_magic;
};

// The 8 header bytes for a payload of `length` bytes.
QByteArray generatechoHeader(int length);

#endif // PROTOCOLCONTROLLER_H
