#include "pwmchannel.h"

#include "rootfolder.h"
#include "sysfsfile.h"

#include <QFileInfo>

const char PwmChannel::ChipFolder[] = "/sys/class/pwm/pwmchip1";
const char PwmChannel::ChannelFolder[] = "/sys/class/pwm/pwmchip1/pwm0";

PwmChannel::~PwmChannel() = default;

void PwmChannel::exportWhenMissing()
{
    if (!QFileInfo::exists(RootFolder::path(QString::fromLatin1(ChannelFolder))))
        write(QStringLiteral("export"), 0);
}

void PwmChannel::program(int frequency)
{
    const qint64 period = periodOf(frequency);
    write(QStringLiteral("pwm0/duty_cycle"), 0);
    write(QStringLiteral("pwm0/period"), period);
    write(QStringLiteral("pwm0/duty_cycle"), period / 2);
}

void PwmChannel::enable(bool on)
{
    write(QStringLiteral("pwm0/enable"), on ? 1 : 0);
}

void PwmChannel::write(const QString &file, qint64 value)
{
    // Where the writes are simulated the first tone's first write is told:
    // a tone is several writes, and asking for the channel at start sounds
    // nothing.
    const bool tone = file != QLatin1String("export");
    const bool tell = tone && !m_toneTold.exchange(true);
    SysfsFile::write(QString::fromLatin1(ChipFolder) + QLatin1Char('/') + file, value,
                     tell ? SysfsFile::Notice::Tell : SysfsFile::Notice::Quiet);
}
