#ifndef OFFLINEDRIVER_H
#define OFFLINEDRIVER_H

#include "driverbase.h"
#include "simulationgenerator.h"

#include <QMutex>
#include <QObject>

#include <functional>

// Stands in for every device while the application simulates offline: one
// object per link, talking to no device. What a write stores under an
// address text is what a later read of that text returns; a text never
// written reads as zeros. Two generators keep their parameter words moving
// ("@inc1", "@dec1", "@cycle1", "@shift1" and the same with 2) so that
// screens show changing values; writing "@timer<n>" or "@enable<n>" retimes
// or switches generator n.
//
// Thread-safe: the link's poll thread reads and writes while other threads
// may too; one lock guards the memory and both generators.
class OfflineDriver : public DriverBase
{
    Q_OBJECT

public:
    // Monotonic milliseconds.
    using Clock = std::function<qint64()>;

    explicit OfflineDriver(QObject *parent = nullptr);
    // Generators timed by another clock than the system's steady one.
    explicit OfflineDriver(Clock clock, QObject *parent = nullptr);
    ~OfflineDriver() override;

    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;
    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    // Writes the generators' default parameters; the generators keep running as they are.
    bool initialize(AbstractDeviceInterface *channel) override;
    // Every text is an address.
    bool validation(const QString &text) override;

private:
    // All of these run under m_mutex.
    // Answers the time it ran them up to.
    qint64 runDueTicks();
    QByteArray storedOrZeros(const QString &address) const;
    bool readBit(const QString &address);
    bool readWalkingBit(const QString &address);
    // Stores the bytes; a period or enable word also acts on its generator.
    void storeWithSideEffects(const QString &key, const QByteArray &bytes, qint64 now);
    SimulationGenerator &generatorNamedIn(const QString &key, const QString &firstGeneratorWord);

    Clock m_clock;
    QMutex m_mutex;
    SimulationGenerator::ValueMemory m_memory;
    SimulationGenerator m_generator1;
    SimulationGenerator m_generator2;
};

#endif // OFFLINEDRIVER_H
