// MaxTune drive replies to the VarCom driver on a scripted channel: the
// set-up, then reads and writes of each kind of variable. Input: the
// request, its length (a byte modulo 12, plus 1), the chunk size, the
// retries, then the replies: each request is answered with what is left up
// to and with the next prompt "-->\n", handed out in chunks.
#include "chunkedreplies.h"
#include "driverpbavarcom.h"
#include "drivertools.h"

namespace {

const LineRequest requests[] = {
    {"KCP0", CommunicatorCommand::QWordType, false},         {"FEEDBACKTYPE0", CommunicatorCommand::ByteType, false},
    {"MENCRES0", CommunicatorCommand::DWordType, false},     {"ENCOUTRES0", CommunicatorCommand::DWordType, false},
    {"PHASEFINDTIME0", CommunicatorCommand::WordType, false}, {"VR3", CommunicatorCommand::WordType, false},
    {"SINPARAM1", CommunicatorCommand::WordType, false},     {"HALLS0.1", CommunicatorCommand::BitRunType, false},
    {"ZERO0.0", CommunicatorCommand::BitType, false},        {"KCP0", CommunicatorCommand::QWordType, true},
    {"VD0", CommunicatorCommand::WordType, true},            {"HALLSINV0.1", CommunicatorCommand::BitType, true},
    {"HALLSINV0", CommunicatorCommand::ByteType, true},      {"EN", CommunicatorCommand::BitType, true},
    {"ZERO0.0", CommunicatorCommand::BitType, true},
};

// Answers each request with the replies left up to and with the next
// prompt, at most `chunk` bytes per receive.
class PromptRepliesChannel : public ScriptedChannel
{
public:
    PromptRepliesChannel(int chunk, const QByteArray &replies)
        : m_chunk(chunk)
        , m_replies(replies)
    {
        setResponder([this](const QByteArray &) {
            const int at = m_replies.indexOf("-->\n");
            const QByteArray reply = at < 0 ? m_replies : m_replies.left(at + 4);
            m_replies.remove(0, reply.size());
            return reply;
        });
    }
    int readSome(char *buf, int len) override { return ScriptedChannel::readSome(buf, qMin(len, m_chunk)); }

private:
    int m_chunk;
    QByteArray m_replies;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const LineRequest &request = requests[input.takeByte() % (sizeof requests / sizeof *requests)];
    const CommunicatorCommand command = commandOf(request, 1 + input.takeByte() % 12);
    const int chunk = 1 + input.takeByte();
    const int retries = input.takeByte() % 3;

    PromptRepliesChannel channel(chunk, input.rest());
    channel.setStation(5);
    channel.setRetryTimes(retries);
    DriverPbaVarCom driver;
    runCheckedCall(driver, channel, command, request.write, GetSafeDataLen(command));
    // No frame ever outgrows the command buffer.
    for (const QByteArray &frame : channel.sent)
        if (frame.size() > 255)
            __builtin_trap();
    return 0;
}
