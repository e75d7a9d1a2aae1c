#ifndef BENCHLINKS_H
#define BENCHLINKS_H

#include "tagprobe.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class CommunicatorController;
class ControllerProject;

// Modbus TCP links built by link control from a fixture project, one per
// slave port, each polling its tags HR1..HRn as blocks of holding
// registers (the screen's pool), with one probe per tag on the screen.
class BenchLinks
{
public:
    // The most registers one block read asks for.
    static constexpr int BlockRegisters = 125;

    BenchLinks(const QList<quint16> &ports, int tagsPerLink, int pauseMs);
    ~BenchLinks();

    BenchLinks(const BenchLinks &) = delete;
    BenchLinks &operator=(const BenchLinks &) = delete;

    // Builds the links and starts polling; false, with the reason, when a
    // link cannot be built.
    bool start(QString *error);

    int linkCount() const { return m_ports.size(); }
    int tagCount() const { return m_ports.size() * m_tagsPerLink; }
    int blocksPerLink() const { return (m_tagsPerLink + BlockRegisters - 1) / BlockRegisters; }
    // Device accesses of each link so far.
    QList<int> readsPerLink() const;
    quint64 reads() const;
    DeliveryCount &deliveries() { return m_deliveries; }

private:
    static int linkId(int index) { return index + 2; }
    void attachBlocksAndProbes(int index);

    QList<quint16> m_ports;
    int m_tagsPerLink;
    int m_pauseMs;
    std::unique_ptr<ControllerProject> m_project;
    std::unique_ptr<CommunicatorController> m_controller;
    DeliveryCount m_deliveries;
    QObject m_screen;
};

#endif // BENCHLINKS_H
