#include "kwidgetfactory.h"

#include "hdesignerwidget.h"
#include "kcompiledrecords.h"
#include "kcontrolinterface.h"
#include "kdatastream.h"
#include "kwidgetextrasetting.h"
#include "recordlimits.h"

#include <QDebug>
#include <QHash>
#include <QWidget>

namespace {

// Every class a compiled screen may name. A control library makes its
// classes known with registerKind; a key whose class is not built in yet
// reads as an unknown class.
const QStringList &keys()
{
    static const QStringList table = {
        "KDialWidget", "KHorizontalBar", "KVerticalBar", "KCommandButton", "KTextInputDisplay",
        "KNumInputDisplay", "KButton", "KPulseButton", "KMultiStateButton", "KLamp",
        "KStaticText", "KRecipeSelector", "KList", "KDialog", "KStaticPicture",
        "KTab", "KGroupBox", "KGifDisplay", "KSlider", "KMarqueeText",
        "KPanel", "KXYChartWidget", "KXYTrendWidget", "KGroupTrendWidget", "KTable",
        "KAlarmTable", "KAlarmHistoryTable", "KCurrentAlarmTable", "KDeviceInformationTable",
        "KUserSecurityTable", "KWidgetTable", "KRecipeTable", "KTracePad", "KDatalogTable",
        "KHandLine", "KHandCurve1", "KHandCurve2", "KHandCurve3", "KPipeLine",
        "KHandVector", "SVGObject", "KHLine", "KVLine", "KGroupWidget",
        "KResizeGroupWidget", "KCodeEditor", "HDesignerWidget", "KJogButton", "KTfrm",
        "KRec", "KEllipse",
    };
    return table;
}

QHash<QString, KWidgetFactory::Creator> &creators()
{
    static QHash<QString, KWidgetFactory::Creator> registered;
    return registered;
}

} // namespace

bool KWidgetFactory::createControl(KDataStream &stream, QMap<QString, QObject *> &objects,
                                   KWidgetExtraSetting &extra)
{
    if (stream.atEnd()) {
        qDebug() << "Error : Screen file to end! ";
        return false;
    }
    KCompiledControlHead head;
    stream >> head;
    extra.checkObjectHead(head);

    QWidget *widget = createWidget(head.className);
    if (!widget) {
        qDebug() << Q_FUNC_INFO << "Cant not init class " << head.className;
        return false;
    }
    if (!initControl(widget, stream, head, objects)) {
        qDebug() << Q_FUNC_INFO << "Damaged record of" << head.className << head.objectName;
        return false;
    }
    // The screen root: its colour theme by name, then its theme record.
    if (auto *root = qobject_cast<HDesignerWidget *>(widget)) {
        QString theme;
        QString record;
        stream >> theme >> record;
        root->setDefaultColorTheme(theme);
        root->_compileStreamImport(record);
    }
    return true;
}

bool KWidgetFactory::initControl(QWidget *widget, KDataStream &stream, const KCompiledControlHead &head,
                                 QMap<QString, QObject *> &objects)
{
    widget->setObjectName(head.objectName);
    objects.insert(head.objectName, widget);

    // A control named as its own parent would own itself: the widget tree
    // would loop for ever.
    QObject *parent = objects.value(head.parentName);
    if (parent && parent != widget) {
        // A container places the child in one of its pages; any other
        // control refuses children.
        if (auto *container = dynamic_cast<KCompiledControlPersistenceInterface *>(parent))
            container->addWidgetToContainer(head.containerIndex, widget);
        else if (parent->isWidgetType())
            widget->setParent(static_cast<QWidget *>(parent));
    }

    if (auto *persistent = dynamic_cast<KCompiledControlPersistenceInterface *>(widget))
        persistent->initWidget(stream);
    // A record cut short or holding values outside its limits builds no
    // control: a half-read one could crash or hang the panel.
    const auto *control = dynamic_cast<KControlInterface *>(widget);
    if (stream.status() == QDataStream::Ok)
        RecordLimits::check(stream, RecordLimits::holdsGeometry(widget->geometry())
                                        && !(control && control->recordDamaged()));
    if (stream.status() != QDataStream::Ok) {
        objects.remove(head.objectName);
        delete widget;
        return false;
    }
    return true;
}

QStringList KWidgetFactory::kindKeys()
{
    return keys();
}

bool KWidgetFactory::hasKind(const QString &className)
{
    return creators().contains(className);
}

QWidget *KWidgetFactory::createWidget(const QString &className)
{
    const Creator creator = creators().value(className);
    return creator ? creator() : nullptr;
}

bool KWidgetFactory::registerKind(const QString &className, Creator creator)
{
    if (!keys().contains(className))
        return false;
    creators().insert(className, std::move(creator));
    return true;
}
