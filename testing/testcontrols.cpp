#include "testcontrols.h"

#include "kdatastream.h"
#include "kwidgetfactory.h"

TestContainerControl::TestContainerControl(int pageCount)
{
    for (int i = 0; i < pageCount; ++i) {
        auto *page = new QWidget(this);
        page->setObjectName(QStringLiteral("page%1").arg(i));
        m_pages.append(page);
    }
}

QWidget *TestContainerControl::getContainer(int index)
{
    // QVector::value gives null for an index outside the pages, which addWidgetToContainer turns
    // into false.
    return m_pages.value(index);
}

bool TestContainerControl::addWidgetToContainer(int index, QWidget *widget)
{
    QWidget *page = getContainer(index);
    if (!page)
        return false;
    widget->setParent(page);
    return true;
}

void TestPressControl::widgetStreamExport(KDataStream &stream)
{
    KControlBaseObject::widgetStreamExport(stream);
    stream << m_action.exportStringData();
}

void TestPressControl::widgetStreamImport(KDataStream &stream)
{
    // Reads in the order the export writes: base data first, then the action's text.
    KControlBaseObject::widgetStreamImport(stream);
    QString text;
    stream >> text;
    m_action = KAction(text);
}

bool TestPressControl::press()
{
    if (!askSecurityPass())
        return false;
    emit KActionSignal(m_action.getSetting());
    return true;
}

namespace TestControls {

const QString &plainKind()
{
    static const QString kind = QStringLiteral("KLamp");
    return kind;
}

const QString &containerKind()
{
    static const QString kind = QStringLiteral("KPanel");
    return kind;
}

const QString &pressKind()
{
    static const QString kind = QStringLiteral("KButton");
    return kind;
}

void registerKinds()
{
    KWidgetFactory::registerKind(pressKind(), [] { return new TestPressControl; });
    KWidgetFactory::registerKind(plainKind(), [] { return new KControlBaseObject; });
    KWidgetFactory::registerKind(containerKind(), [] { return new TestContainerControl; });
}

} // namespace TestControls
