#ifndef TESTCONTROLS_H
#define TESTCONTROLS_H

#include "kcontrolbaseobject.h"

#include <QVector>

// Stand-ins for screen controls whose classes are not built yet, for tests
// of the widget factory and of compiled screens: a plain control, and a
// container with pages that takes children by page index.
class TestContainerControl : public KControlBaseObject
{
    Q_OBJECT

public:
    explicit TestContainerControl(int pageCount = 2);

    int countContainer() override { return m_pages.size(); }
    QWidget *getContainer(int index) override;
    bool addWidgetToContainer(int index, QWidget *widget) override;

private:
    QVector<QWidget *> m_pages;
};

namespace TestControls {

// The class names the stand-ins answer to in the widget factory.
const QString &plainKind();     // "KLamp": a KControlBaseObject
const QString &containerKind(); // "KPanel": a TestContainerControl

void registerKinds();

} // namespace TestControls

#endif // TESTCONTROLS_H
