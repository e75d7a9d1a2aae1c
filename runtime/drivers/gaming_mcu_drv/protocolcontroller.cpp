/*
 * Builds the frames the panel sends and takes received ones apart. scanFrame finds a frame in a
 * stream of bytes, analysisResponseType names its payload by the leading bytes, and the caller
 * then picks the matching analysis, which checks the exact length before it reads a byte. Queries
 * start from query(), which writes header, class and code, and fixedField() keeps their byte-array
 * fields at a set width. The member responses copy their parts to fixed offsets in the caller's
 * buffers, so several messages fill one buffer between them.
 */
#include "protocolcontroller.h"

#include <QtEndian>

#include <cstring>

namespace {

// Separate characters make sizeof give 4; a string literal would add a terminating zero and make
// the headers one byte too long.
const char Magic[] = {'\xE1', '\xE2', '\xE3', '\xE4'};

const char ServerClass = '\x02';
const char BoardClass = '\x03';

// The first `count` bytes of `bytes`, zero-filled when it is shorter, so
// that a query always carries as many bytes as its header announces.
QByteArray fixedField(const QByteArray &bytes, int count)
{
    // Three bytes for a field of 6 get three zeros behind them; of eight bytes the last two are
    // dropped.
    QByteArray field = bytes.left(count);
    field.append(QByteArray(count - field.size(), '\0'));
    return field;
}

// Copies payload bytes [from, from + count) to buffer bytes [at, at + count),
// growing a short buffer rather than writing past it.
void place(QByteArray &buffer, int at, const QByteArray &payload, int from, int count)
{
    // Only the target's size is looked at: the caller has checked that the source range lies
    // inside the payload. Placing 24 bytes at 8 in an empty buffer first grows it to 32.
    if (buffer.size() < at + count)
        buffer.append(QByteArray(at + count - buffer.size(), '\0'));
    buffer.replace(at, count, payload.constData() + from, count);
}

bool hasClassAndCode(const QByteArray &payload, char messageClass, char code)
{
    return payload.size() >= 2 && payload.at(0) == messageClass && payload.at(1) == code;
}

bool echoesIdentity(const QByteArray &payload, const ProtocolInfo &info)
{
    // A shorter identity would never match a full response, which is why initProtocolInfo fills
    // all 32 bytes with zeros.
    return payload.mid(2, 32) == info.identity;
}

// The result byte of a password verify or credit withdraw/deposit response.
enum class Result { Accepted, Refused, Invalid };

// A value other than 0 or 1 is no answer, and the callers then reject the whole response. They
// check the length before calling.
Result resultAt(const QByteArray &payload, int at)
{
    switch (payload.at(at)) {
    case '\x00':
        return Result::Accepted;
    case '\x01':
        return Result::Refused;
    default:
        return Result::Invalid;
    }
}

} // namespace

QByteArray generatechoHeader(int length)
{
    QByteArray header(Magic, sizeof Magic);
    char field[4];
    // The length leaves out the 8 header bytes: 40 goes out as 28 00 00 00, whatever the
    // processor's byte order.
    qToLittleEndian<quint32>(quint32(length), field);
    header.append(field, sizeof field);
    return header;
}

ProtocolController::ProtocolController()
    : m_magic(Magic, sizeof Magic)
{
}

void ProtocolController::initProtocolInfo(ProtocolInfo &info)
{
    info.identity = QByteArray(32, '\0');
}

void ProtocolController::generateEchoPollDataQuery(QByteArray &out, const int &length) const
{
    out = generatechoHeader(length);
}

bool ProtocolController::checkEchoHeader(const QByteArray &frame, int &length) const
{
    if (frame.size() < getEchoHeaderLength() || !frame.startsWith(m_magic))
        return false;
    // Only the low two length bytes count, so bytes 6 and 7 have no effect: FE 01 gives 254 + 256
    // = 510.
    length = quint8(frame.at(4)) + 256 * quint8(frame.at(5));
    return true;
}

FrameFinder::Scan ProtocolController::scanFrame(const char *bytes, int size)
{
    using Verdict = FrameFinder::Verdict;
    // With fewer than four bytes only those present are compared, so E1 E2 at the end of a read
    // waits for more and is not discarded.
    const int markSize = qMin(size, int(sizeof Magic));
    if (std::memcmp(bytes, Magic, size_t(markSize)) != 0)
        return {Verdict::NoFrame};
    if (size < getEchoHeaderLength())
        return {Verdict::NeedMore};
    // A magic where the length belongs: the older header was cut short.
    if (std::memcmp(bytes + 4, Magic, sizeof Magic) == 0)
        return {Verdict::NoFrame};
    // Without this case FF FF would announce a payload of 65535 bytes, and the query would swallow
    // the frames behind it.
    const bool query = std::memcmp(bytes + 4, "\xFF\xFF\xFF\xFF", 4) == 0;
    // A card reader response has 43 00 here, which makes the frame 8 + 67 = 75 bytes.
    const int length = getEchoHeaderLength() + (query ? 0 : quint8(bytes[4]) | quint8(bytes[5]) << 8);
    if (size < length)
        return {Verdict::NeedMore};
    return {Verdict::Frame, length};
}

int ProtocolController::analysisResponseType(const QByteArray &payload)
{
    // Classes 01 and 81 are known by one byte; 02 and 03 need the code too, so a lone 02 stays
    // Unclassified.
    if (payload.isEmpty())
        return Unclassified;
    switch (payload.at(0)) {
    case '\x01':
        return EgmData;
    case '\x81':
        return EgmLife;
    case BoardClass:
        return payload.size() >= 2 && payload.at(1) == '\x01' ? CardReader : Unclassified;
    case ServerClass:
        break;
    default:
        return Unclassified;
    }
    if (payload.size() < 2)
        return Unclassified;
    switch (payload.at(1)) {
    case '\x01':
        return MemberSignInOut;
    case '\x02':
        return MemberProfile;
    case '\x03':
        return MemberPromotion;
    case '\x06':
        return CreditWithdrawDeposit;
    case '\x07':
        return ServiceCallPoll;
    case '\x08':
        return EgmCredit;
    case '\x09':
        return EgmEnablePoll;
    case '\x0A':
        return Reserve;
    case '\x0D':
        return QrCode;
    default:
        return Unclassified;
    }
}

QByteArray ProtocolController::query(int length, char messageClass, char code) const
{
    // The length includes the class and code added here, so the caller must append exactly length
    // - 2 bytes more; otherwise the header announces a different payload from the one that
    // follows.
    QByteArray out;
    generateEchoPollDataQuery(out, length);
    out.append(messageClass).append(code);
    return out;
}

void ProtocolController::generateCardReaderQuery(QByteArray &out) const
{
    out = m_magic + QByteArray(4, '\xFF');
}

QByteArray ProtocolController::cardWithdrawData() const
{
    // Laid out like a card reader response, with status 02 and zeros for identity and card ID: 2 +
    // 1 + 64 = 67 bytes.
    QByteArray frame = query(getCardReaderResponseLength(), BoardClass, '\x01');
    frame.append('\x02');
    frame.append(QByteArray(64, '\0'));
    return frame;
}

void ProtocolController::generatePasswordVerifyQuery(QByteArray &out, const ProtocolInfo &info,
                                                     const QByteArray &password) const
{
    out = query(40, ServerClass, '\x04') + fixedField(info.identity, 32) + fixedField(password, 6);
}

void ProtocolController::generateRestrictedCreditInquiryQuery(QByteArray &out, const ProtocolInfo &info,
                                                              const QByteArray &value) const
{
    out = query(38, ServerClass, '\x05') + fixedField(info.identity, 32) + fixedField(value, 4);
}

void ProtocolController::generateCreditWithdrawDepositQuery(QByteArray &out, const ProtocolInfo &info,
                                                            const int &action, const QByteArray &cashable,
                                                            const QByteArray &nonRestricted,
                                                            const QByteArray &third) const
{
    // 59 is 2 + 32 + 1 action byte + three amounts of 8. Zeros added behind a short little-endian
    // amount leave its value unchanged.
    out = query(59, ServerClass, '\x06') + fixedField(info.identity, 32);
    out.append(char(action & 0xFF));
    out.append(fixedField(cashable, 8)).append(fixedField(nonRestricted, 8)).append(fixedField(third, 8));
}

void ProtocolController::generateServiceCallPollInquery(QByteArray &out, const bool &call,
                                                        const unsigned char &sequence) const
{
    out = query(4, ServerClass, '\x07');
    out.append(call ? '\x01' : '\x00').append(char(sequence));
}

void ProtocolController::generateEGMCreditInquery(QByteArray &out) const
{
    out = query(2, ServerClass, '\x08');
}

void ProtocolController::generateEGMEnsablePollInquery(QByteArray &out, const bool &enable) const
{
    out = query(3, ServerClass, '\x09');
    out.append(enable ? '\x01' : '\x00');
}

void ProtocolController::generateQRCodePoll(QByteArray &out, QByteArray data) const
{
    out = query(6, ServerClass, '\x0D') + fixedField(data, 4);
}

bool ProtocolController::analysisCardReaderResponse(const QByteArray &payload, char &status, QByteArray &identity,
                                                    QByteArray &cardId) const
{
    if (payload.size() != getCardReaderResponseLength())
        return false;
    status = payload.at(2);
    identity = payload.mid(3, 32);
    cardId = payload.mid(35, 32);
    return true;
}

bool ProtocolController::analysisLCD_MemberSignInOut_Response(const QByteArray &payload, ProtocolInfo &info,
                                                              QByteArray &cardInfo, QByteArray &promotional) const
{
    if (payload.size() != getLCD_MemberSignInOut_ResponseLength())
        return false;
    // The identity is replaced whatever the result in payload byte 2 says. That byte lands in
    // cardInfo[1], where the server link reads it. Bytes 76 to 149 of cardInfo are left for the
    // profile response.
    info.identity = payload.mid(3, 32);
    place(cardInfo, 1, payload, 2, 1);
    place(cardInfo, 2, payload, 3, 32);
    place(cardInfo, 34, payload, 35, 32);
    place(cardInfo, 66, payload, 67, 1);
    place(cardInfo, 67, payload, 468, 8);
    place(cardInfo, 75, payload, 476, 1);
    place(cardInfo, 150, payload, 478, 32);
    place(promotional, 0, payload, 68, 400);
    return true;
}

bool ProtocolController::analysisLCD_MemberProfile_Response(const QByteArray &payload, QByteArray &cardInfo,
                                                            QByteArray &creditCondition,
                                                            QByteArray &promotional) const
{
    if (payload.size() != getLCD_MemberProfile_ResponseLength())
        return false;
    // These three parts fill the gap the sign-in response leaves in cardInfo, 76 to 149. The rest
    // covers creditCondition 0 to 231, promotional 400 to 527 and, with one byte, the buffer's end
    // at 1328.
    place(cardInfo, 76, payload, 67, 32);
    place(cardInfo, 108, payload, 99, 32);
    place(cardInfo, 140, payload, 131, 10);
    place(creditCondition, 0, payload, 141, 40);
    place(creditCondition, 40, payload, 181, 96);
    place(creditCondition, 136, payload, 277, 96);
    place(promotional, 400, payload, 373, 128);
    place(promotional, 1328, payload, 501, 1);
    return true;
}

bool ProtocolController::analysisLCD_MemberPromotion_Response(const QByteArray &payload,
                                                              QByteArray &promotional) const
{
    if (payload.size() != getLCD_MemberPromotio_ResponseLength())
        return false;
    // Starts where the profile response's 128 bytes from 400 end and reaches to 1327.
    place(promotional, 528, payload, 2, 800);
    return true;
}

bool ProtocolController::analysisPasswordVerifyResponse(const QByteArray &payload, const ProtocolInfo &info,
                                                        bool &accepted) const
{
    // The length goes first because the later tests read fixed positions. An answer that repeats
    // another identity is rejected.
    if (payload.size() != getPasswordVerifyResponseLength() || !echoesIdentity(payload, info)
        || !hasClassAndCode(payload, ServerClass, '\x04'))
        return false;
    const Result result = resultAt(payload, 34);
    if (result == Result::Invalid)
        return false;
    accepted = result == Result::Accepted;
    return true;
}

bool ProtocolController::analysisRestrictedCreditInquirResponse(const QByteArray &payload, const ProtocolInfo &info,
                                                                QByteArray &value, QByteArray &result) const
{
    // The response must repeat the value asked for in bytes 34 to 37, so value has to be the full
    // 4 bytes.
    if (payload.size() != 46 || !echoesIdentity(payload, info) || payload.mid(34, 4) != value
        || !hasClassAndCode(payload, ServerClass, '\x05'))
        return false;
    result = payload.mid(38, 8);
    return true;
}

bool ProtocolController::analysisCreditWithdrawDepositResponse(const QByteArray &payload, ProtocolInfo &info,
                                                               QByteArray &creditCondition, int &count,
                                                               bool &accepted) const
{
    if (payload.size() != getCreditWithdrawDepositLength() || !echoesIdentity(payload, info)
        || !hasClassAndCode(payload, ServerClass, '\x06'))
        return false;
    switch (resultAt(payload, 34)) {
    case Result::Invalid:
        return false;
    case Result::Refused:
        // A refusal is still a valid response: the call returns true and creditCondition keeps its
        // amounts.
        accepted = false;
        count = 0;
        return true;
    case Result::Accepted:
        // Bytes 60 to 83 replace 8 to 31 of what the profile response stored.
        place(creditCondition, 8, payload, 60, 24);
        count = quint8(payload.at(35));
        accepted = true;
        return true;
    }
    return false;
}

bool ProtocolController::analysisServiceCallPollResponse(const QByteArray &payload, bool &acknowledged,
                                                         unsigned char &sequence) const
{
    if (payload.size() != getServiceCallPollLength() || !hasClassAndCode(payload, ServerClass, '\x07'))
        return false;
    // A value other than 1 is accepted and counts as not acknowledged.
    acknowledged = payload.at(2) == '\x01';
    sequence = quint8(payload.at(3));
    return true;
}

bool ProtocolController::analysisEGMCreditInqueryResponse(const QByteArray &payload,
                                                          QByteArray &creditCondition) const
{
    if (payload.size() != getEGMCreditInqueryLength() || !hasClassAndCode(payload, ServerClass, '\x08'))
        return false;
    // The last 8 bytes of the buffer, just behind what the profile response writes.
    place(creditCondition, 232, payload, 2, 8);
    return true;
}

bool ProtocolController::analysisEGMDisablePollInqueryResponse(const QByteArray &payload, bool &enabled) const
{
    if (payload.size() != getEGMDisablePollInqueryLength() || !hasClassAndCode(payload, ServerClass, '\x09'))
        return false;
    enabled = payload.at(2) == '\x01';
    return true;
}
