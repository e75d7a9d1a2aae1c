#ifndef TESTCONTROLS_H
#define TESTCONTROLS_H

#include "kaction.h"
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

// A control with one stored action, which a press emits once the security
// gate lets it through.
class TestPressControl : public KControlBaseObject
{
    Q_OBJECT
    Q_PROPERTY(KAction action READ action WRITE setAction)

public:
    KAction action() const { return m_action; }
    void setAction(const KAction &action) { m_action = action; }

    void widgetStreamExport(KDataStream &stream) override;
    void widgetStreamImport(KDataStream &stream) override;

    // True when the action went out.
    bool press();

private:
    KAction m_action;
};

namespace TestControls {

// The class names the stand-ins answer to in the widget factory.
const QString &plainKind();     // "KLamp": a KControlBaseObject
const QString &containerKind(); // "KPanel": a TestContainerControl
const QString &pressKind();     // "KButton": a TestPressControl

void registerKinds();

} // namespace TestControls

#endif // TESTCONTROLS_H
