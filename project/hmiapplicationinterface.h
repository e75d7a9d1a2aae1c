#ifndef HMIAPPLICATIONINTERFACE_H
#define HMIAPPLICATIONINTERFACE_H

#include "kdesigngrid.h"

#include <QObject>

class DecorationInterface;

// The project model: the screens of one project and its project-wide
// settings.
class HMIApplicationInterface : public QObject
{
    Q_OBJECT

public:
    explicit HMIApplicationInterface(QObject *parent = nullptr);
    ~HMIApplicationInterface() override;

    // The host's status bar, drawn over screens shown outside the editor.
    // Not owned.
    DecorationInterface *getStatusBarDecoration() const { return m_statusBarDecoration; }
    void setStatusBarDecoration(DecorationInterface *decoration) { m_statusBarDecoration = decoration; }

    virtual KDesignGrid getGrid() const { return m_grid; }
    virtual void setGrid(const KDesignGrid &grid) { m_grid = grid; }

private:
    DecorationInterface *m_statusBarDecoration = nullptr;
    KDesignGrid m_grid;
};

#endif // HMIAPPLICATIONINTERFACE_H
