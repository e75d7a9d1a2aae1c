/*
 * Builds the controls of each described screen as real widgets, lets them export their compiled
 * data, and writes the project-wide files afterwards. FixtureScreens::write sets up the
 * application directory, the control kinds and an empty image collection, then passes the screens
 * one by one to a ScreenWriter. The exports share two stores, the writer's object pool and the
 * global image collection, so finish() may run only after the last screen. The first failure stops
 * the run and leaves its message in the caller's error text.
 */
#include "fixturescreens.h"

#include "applicationdirscope.h"
#include "fixtureactions.h"
#include "controlkinds.h"
#include "hdesignerwidget.h"
#include "imagecollection.h"
#include "imagecompiler.h"
#include "kaction.h"
#include "kcompileddata.h"
#include "kcompiledscreen.h"
#include "kcolormanagement.h"
#include "kcolorthemeobject.h"
#include "kcontrolinterface.h"
#include "kdatastream.h"
#include "kgrouptrendwidget.h"
#include "khandcurve.h"
#include "khandtwopoints.h"
#include "ktable.h"
#include "kxycurve.h"
#include "kxytrend2.h"
#include "kxytrendwidget.h"
#include "kwidgetfactory.h"
#include "tagsystem.h"
#include "widgetclasstable.h"

#include <QHash>
#include <QJsonObject>
#include <QMetaProperty>
#include <QWidget>

#include <memory>

namespace {

// Used both as the root's object name and as the parent name of its controls, which is how the two
// are tied together in the compiled data.
const QString ScreenRootName = QStringLiteral("screenRoot");


// Holds what must outlive a single screen: the tag ids, the object pool, the screen names and the
// start screen. Call writeScreen() for each screen in order, then finish() once.
class ScreenWriter
{
public:
    ScreenWriter(const QJsonArray &tags, QString *error) : m_error(error)
    {
        // insert() replaces an existing key. The built-in tags follow below, so a built-in tag
        // wins over a description tag of the same name.
        for (const QJsonValue &tag : tags)
            m_tagIds.insert(tag["name"].toString(), tag["id"].toInt());
        // The panel's own tags ("S>...") need no description.
        TagSystem *builtIn = TagSystem::instance(QString());
        // The tag system is a shared instance that may already be filled by an earlier writer, so
        // it is initialised only while it has no system tags.
        if (builtIn->systemTags().isEmpty())
            builtIn->initSystemTags();
        for (const SystemTagItemInformation &tag : builtIn->systemTags())
            m_tagIds.insert(tag.name(), tag.id());
        // Makes m_pool the pool that compiling code finds globally, so only one writer should
        // exist at a time.
        KCompiledData::setCompileInstance(&m_pool);
    }
    // The destructor body runs before the members are destroyed, so the global pointer is cleared
    // while m_pool still exists and never dangles.
    ~ScreenWriter() { KCompiledData::setCompileInstance(nullptr); }

    // Checks the record and the theme before the file is started, then writes the controls from
    // inside the callback that KCompiledScreenFile::write is given. False means that the error
    // text has been set.
    bool writeScreen(const QJsonObject &screen)
    {
        KScreenRecord record;
        record.id = screen["id"].toInt();
        record.name = screen["name"].toString();
        record.geometry = QRect(screen["x"].toInt(), screen["y"].toInt(), screen["width"].toInt(800),
                                screen["height"].toInt(480));
        record.background = QColor(screen["background"].toString("#ffffff"));
        record.subScreen = screen["sub"].toBool();
        if (record.id < 1 || record.name.isEmpty())
            return fail(QStringLiteral("a screen needs an id of 1 or more and a name"));
        if (!record.background.isValid())
            return fail(QStringLiteral("screen %1: bad background colour").arg(record.name));

        const QString theme = screen["theme"].toString();
        if (!theme.isEmpty() && !KColorManagement::getGlobalManagement()->containTheme(theme))
            return fail(QStringLiteral("screen %1: no colour theme \"%2\"").arg(record.name, theme));
        // Two results are kept apart: built turns false when a control fails, written when the
        // file does. The callback returns nothing, so built is its only way to report a failure.
        bool built = true;
        const bool written = KCompiledScreenFile::write(record, [&](KDataStream &stream) {
            // A screen with a theme of its own holds its controls in a root
            // that carries the theme; they compile what they paint in it too.
            HDesignerWidget root;
            // Set before any control is created, since the controls become children of this root
            // and export while it is their parent.
            root.setDefaultColorTheme(theme);
            QString parent = record.name;
            if (!theme.isEmpty()) {
                // The root goes into the stream ahead of the controls that name it as their
                // parent.
                writeRoot(stream, record, theme, root);
                parent = ScreenRootName;
            }
            for (const QJsonValue &control : screen["controls"].toArray()) {
                // The assignment inside the condition is intended. The return leaves only the
                // callback, and the outer function then sees built as false.
                if (!(built = writeControl(control.toObject(), parent, &root, stream)))
                    return;
            }
        });
        // Tested before written, because writeControl has already set a precise message that the
        // general one below would overwrite.
        if (!built)
            return false;
        if (!written)
            return fail(QStringLiteral("cannot write screen %1").arg(record.name));
        m_names.insert(record.id, record.name);
        // 0 can stand for "none yet" because ids below 1 were refused above. With screens 5, 2 and
        // 9 the start screen is 5, the first one written, not the lowest id.
        if (m_startScreen == 0)
            m_startScreen = record.id;
        return true;
    }

    // Writes what is known only once the screens are done. The object and image pools gather
    // content while controls are built and exported, so calling this earlier would leave out what
    // later screens add.
    bool finish()
    {
        if (!KCompiledScreenFile::writeInformation(m_startScreen, m_names))
            return fail(QStringLiteral("cannot write the screen information"));
        if (!KCompiledScreenFile::writeObjectPool(m_pool))
            return fail(QStringLiteral("cannot write the object pool"));
        if (!writeImagePool())
            return fail(QStringLiteral("cannot write the image pool"));
        return true;
    }

private:
    // Writes the root in the same head-then-data form as a control, with the theme name between
    // the head and the widget's own stream. The fill brush has to be set before the export so that
    // the background is part of it.
    static void writeRoot(KDataStream &stream, const KScreenRecord &record, const QString &theme,
                          HDesignerWidget &root)
    {
        KBrush background;
        background.setKColor(KColor(record.background));
        root.setFillBrush(background);
        KCompiledControlHead head;
        head.parentName = record.name;
        head.objectName = ScreenRootName;
        head.className = QStringLiteral("HDesignerWidget");
        stream << head << theme << root._widgetStreamExport();
    }

    // Creates the widget, applies the description to it step by step, and exports it last, so that
    // the head and the data reflect its final state. A failing step returns before anything of
    // this control reaches the stream.
    bool writeControl(const QJsonObject &control, const QString &screenName, QWidget *root, KDataStream &stream)
    {
        const QString className = control["class"].toString();
        const QString name = control["name"].toString();
        // The unique_ptr deletes the widget on leaving this function, which also removes it from
        // root's children. Root lives longer, so the widget is not deleted twice.
        std::unique_ptr<QWidget> widget(createForCompile(className));
        if (widget)
            widget->setParent(root);
        // A cast of a null pointer gives null, so this one check covers both a class that could
        // not be created and one that cannot export compiled data.
        auto *persistent = dynamic_cast<KCompiledControlPersistenceInterface *>(widget.get());
        if (!persistent)
            return fail(QStringLiteral("control %1: unknown class \"%2\"").arg(name, className));
        widget->setObjectName(name);
        const QJsonArray geometry = control["geometry"].toArray();
        // Reading past the end of a const QJsonArray gives an undefined value, which toInt() turns
        // into 0. A control without "geometry" thus starts as an empty box at 0, 0.
        widget->setGeometry(geometry[0].toInt(), geometry[1].toInt(), geometry[2].toInt(), geometry[3].toInt());
        // Comes after the rectangle, so that the box computed from the points replaces it.
        if (control.contains("points") && !setPoints(widget.get(), control["points"].toArray()))
            return false;

        const QJsonObject properties = control["properties"].toObject();
        // QJsonObject iterates in key order, not in the order of the text. A property that depends
        // on another is therefore set after it only if its name sorts later.
        for (auto it = properties.begin(); it != properties.end(); ++it) {
            if (!setProperty(widget.get(), it.key(), it.value().toVariant()))
                return false;
        }
        if (!setThemeColors(widget.get(), control["theme"].toObject()))
            return false;
        if (!setTrendLogging(widget.get(), control))
            return false;
        const QJsonObject tags = control["tags"].toObject();
        for (auto it = tags.begin(); it != tags.end(); ++it) {
            const QString tag = it.value().toString();
            if (!m_tagIds.contains(tag))
                return fail(QStringLiteral("control %1: no tag \"%2\"").arg(name, tag));
            // The property receives the number, not the name: with "hr1_u16" at id 12,
            // "activationTag" is written as 12. Tags come after "properties", so they win when
            // both name the same property.
            if (!setProperty(widget.get(), it.key(), m_tagIds.value(tag)))
                return false;
        }
        const QJsonObject actions = control["actions"].toObject();
        for (auto it = actions.begin(); it != actions.end(); ++it) {
            // Action lists travel as a KAction inside a QVariant, so the target property has to be
            // of that type.
            if (!setProperty(widget.get(), it.key(), QVariant::fromValue(FixtureActions::action(it.value().toArray()))))
                return false;
        }

        KCompiledControlHead head;
        // The fallback is the screen's name, or the screen root's when the screen has a theme. A
        // control placed in a container names that container here and its page below.
        head.parentName = control["parent"].toString(screenName);
        head.objectName = name;
        head.className = compiledClassName(widget.get(), className);
        head.containerIndex = control["page"].toInt();
        auto *asControl = qobject_cast<KControlInterface *>(widget.get());
        // A control that names its tags in its own settings (a table, a
        // group trend's switch) observes them too.
        head.extraSettings.observesTags =
            !tags.isEmpty() || qobject_cast<KTable *>(widget.get()) || control.contains("switchTag");
        // Read back from the widget, so a tag counts whether it came through "tags" or
        // "properties". The pointer is null for widgets without KControlInterface, which then have
        // no activation tag.
        head.extraSettings.hasActivationTag = asControl && asControl->getActivationTag() >= 0;
        // Depends on what the class can do, not on whether this control was given any actions.
        head.extraSettings.emitsActions = qobject_cast<KActionSignalEmitter *>(widget.get()) != nullptr;
        stream << head;
        persistent->compileDataExport(stream);
        return true;
    }

    // A drawn shape through its points on the screen ([x, y] each): a line
    // or another two-point shape takes two, a pipe or a curve two or more.
    // The shape's geometry is then the box its drawing covers.
    bool setPoints(QWidget *widget, const QJsonArray &points)
    {
        QVector<QPointF> at;
        for (const QJsonValue &point : points)
            at << QPointF(point[0].toDouble(), point[1].toDouble());
        if (auto *polyline = qobject_cast<KHandPointsWidget *>(widget)) {
            if (at.size() < 2)
                return fail(QStringLiteral("control %1 needs two points or more").arg(widget->objectName()));
            polyline->setPoints(at);
            // Unlike the two-point branch, this one sets the geometry itself, and only after
            // setPoints, because the bounding box is computed from the new points.
            widget->setGeometry(polyline->boundingBox());
            return true;
        }
        if (auto *twoPoints = qobject_cast<KHandTwoPointWidget *>(widget)) {
            if (at.size() != 2)
                return fail(QStringLiteral("control %1 needs two points").arg(widget->objectName()));
            // toPoint() rounds to whole pixels: [10.4, 20.6] becomes 10, 21.
            twoPoints->setPoints(at.first().toPoint(), at.last().toPoint());
            return true;
        }
        return fail(QStringLiteral("control %1 takes no points").arg(widget->objectName()));
    }

    // A class the panel's factory does not know by name (a vector symbol) is
    // built as a form builds it.
    static QWidget *createForCompile(const QString &className)
    {
        if (QWidget *widget = KWidgetFactory::createWidget(className))
            return widget;
        return WidgetClassTable::create(className, nullptr);
    }

    // Such a class compiles under its nearest base class the panel knows.
    static QString compiledClassName(const QWidget *widget, const QString &className)
    {
        const QStringList known = KWidgetFactory::kindKeys();
        if (known.contains(className))
            return className;
        // Walks from the widget's own class up to QObject and takes the first known name. If the
        // panel knows none of them, the given name is written unchanged.
        for (const QMetaObject *meta = widget->metaObject(); meta; meta = meta->superClass()) {
            if (known.contains(QLatin1String(meta->className())))
                return QLatin1String(meta->className());
        }
        return className;
    }

    // A trend over a data-logger group: "loggerGroup" (the group's place in
    // the project's data loggers), "historyDepth" (older records the PC
    // trend loads in the background) and "curves", one per curve: the
    // group's element "column" and optional "hideTag" and "outputTag" names.
    // A group trend adds "dataLogIds", the groups it may show, and the name
    // of the "switchTag" that picks one.
    bool setTrendLogging(QWidget *widget, const QJsonObject &control)
    {
        // Runs ahead of the early return below, so a control that has only "dataLogIds" or
        // "switchTag" is still handled.
        if (!setGroupSwitch(widget, control))
            return false;
        if (!control.contains("loggerGroup") && !control.contains("historyDepth") && !control.contains("curves"))
            return true;
        auto *trend = qobject_cast<KXYTrendWidget *>(widget);
        if (!trend)
            return fail(QStringLiteral("control %1 is no trend").arg(widget->objectName()));
        if (control.contains("loggerGroup"))
            trend->engine()->setLoggingGroupId(control["loggerGroup"].toInt());
        if (control.contains("historyDepth"))
            trend->setLoadingBufferBoundary(control["historyDepth"].toInt());
        const QJsonArray curves = control["curves"].toArray();
        if (curves.isEmpty())
            return true;
        QVariantList hideTags;
        QList<int> outputTags;
        for (const QJsonValue &curve : curves) {
            int hide = -1;
            int output = -1;
            // Both ids start at -1 and stay so when the key is absent. Names are resolved for the
            // whole list before the trend's curves are changed.
            if (!tagIdOf(curve["hideTag"], widget, hide) || !tagIdOf(curve["outputTag"], widget, output))
                return false;
            hideTags << hide;
            outputTags << output;
        }
        // Has to precede getCurves(): the loop below pairs engine curve i with description entry i
        // and needs a curve for each entry. Two entries, the first with a hide tag of id 7, give
        // the list {7, -1}.
        trend->setCurveTags(hideTags);
        const QList<KXYTrendCurve *> made = trend->engine()->getCurves();
        for (int i = 0; i < curves.size(); ++i) {
            made.at(i)->elementIndex = curves.at(i)["column"].toInt(-1);
            made.at(i)->visibleTagId = outputTags.at(i);
        }
        return true;
    }

    bool setGroupSwitch(QWidget *widget, const QJsonObject &control)
    {
        // Either key is enough. A missing "dataLogIds" sets an empty list, and a missing
        // "switchTag" sets -1.
        if (!control.contains("dataLogIds") && !control.contains("switchTag"))
            return true;
        auto *trend = qobject_cast<KGroupTrendWidget *>(widget);
        if (!trend)
            return fail(QStringLiteral("control %1 is no group trend").arg(widget->objectName()));
        QList<int> ids;
        for (const QJsonValue &id : control["dataLogIds"].toArray())
            ids << id.toInt();
        trend->setDataLogIds(ids);
        int tag = -1;
        if (!tagIdOf(control["switchTag"], widget, tag))
            return false;
        trend->setSwitchTag(tag);
        return true;
    }

    // The id of a tag named by `name`; -1 when none is named.
    bool tagIdOf(const QJsonValue &name, QWidget *widget, int &id)
    {
        // Leaves id as it was, so callers must initialise it to -1 themselves.
        if (name.isUndefined())
            return true;
        if (!m_tagIds.contains(name.toString()))
            return fail(QStringLiteral("control %1: no tag \"%2\"").arg(widget->objectName(), name.toString()));
        id = m_tagIds.value(name.toString());
        return true;
    }

    // Theme colour indices for the fill brush, line pen and font pen; the
    // pens keep their width and style.
    bool setThemeColors(QWidget *widget, const QJsonObject &theme)
    {
        if (theme.isEmpty())
            return true;
        auto *themed = qobject_cast<KColorThemeObject *>(widget);
        if (!themed)
            return fail(QStringLiteral("control %1 has no colour theme").arg(widget->objectName()));
        // Passes an int to KColor, which selects a theme colour index, whereas writeRoot passes it
        // a fixed QColor.
        const auto brushOf = [](const QJsonValue &index) {
            KBrush brush;
            brush.setKColor(KColor(index.toInt()));
            return brush;
        };
        for (auto it = theme.begin(); it != theme.end(); ++it) {
            if (it.key() == QLatin1String("fillBrush")) {
                themed->setFillBrush(brushOf(it.value()));
            } else if (it.key() == QLatin1String("linePen")) {
                // Starts from the widget's current pen and replaces only its brush; a fresh pen
                // would lose the other settings.
                KPen pen = themed->linePen();
                pen.setKBrush(brushOf(it.value()));
                themed->setLinePen(pen);
            } else if (it.key() == QLatin1String("fontPen")) {
                KPen pen = themed->fontPen();
                pen.setKBrush(brushOf(it.value()));
                themed->setFontPen(pen);
            } else {
                return fail(QStringLiteral("control %1: no theme value \"%2\"").arg(widget->objectName(), it.key()));
            }
        }
        return true;
    }

    // Goes through the meta object because QObject::setProperty would quietly create a dynamic
    // property for a misspelt name. Here an unknown name gives index -1, and a read-only property
    // or a value that cannot be converted makes write() return false; both are reported.
    bool setProperty(QWidget *widget, const QString &name, const QVariant &value)
    {
        const QMetaObject *meta = widget->metaObject();
        const int index = meta->indexOfProperty(name.toLatin1().constData());
        if (index < 0 || !meta->property(index).write(widget, value))
            return fail(QStringLiteral("control %1: cannot set property \"%2\"").arg(widget->objectName(), name));
        return true;
    }

    // Needs no writer state, as the pictures are in the global collection. It must run before that
    // collection is dropped.
    static bool writeImagePool()
    {
        ImageCompiler compiler;
        addEach(compiler, ImageCollection::getCollectionPixmap());
        addEach(compiler, ImageCollection::getCollectionImage());
        addEach(compiler, ImageCollection::getCollectionIcon());
        addEach(compiler, ImageCollection::getCollectionByteArray());
        addEach(compiler, ImageCollection::getCollectionKBrush());
        return compiler.save();
    }

    // Adds every item of one of the collection's kinds under its id.
    template<typename Items>
    static void addEach(ImageCompiler &compiler, const Items &items)
    {
        for (auto it = items.begin(); it != items.end(); ++it)
            compiler.addItem(unsigned(it.key()), it.value());
    }

    // Returns false so that callers can set the message and leave in one statement.
    bool fail(const QString &text)
    {
        if (m_error)
            *m_error = text;
        return false;
    }

    QString *m_error;
    // Declared with its storage mode here, so it is fully constructed when the constructor body
    // registers its address.
    KCompiledData m_pool{KCompiledData::CompileStorage};
    QHash<QString, int> m_tagIds;
    QHash<int, QString> m_names;
    int m_startScreen = 0;
};

} // namespace

bool FixtureScreens::write(const QJsonArray &screens, const QJsonArray &tags, const QString &appDir, QString *error)
{
    // Stays in force until the function returns, so it also covers finish(), whose file calls take
    // no path.
    ApplicationDirScope scope(appDir);
    ControlKinds::registerAll();
    // Starts from an empty collection, so pictures left by earlier work in this process do not end
    // up in this project's image pool.
    ImageCollection::drop();
    ImageCollection::newCollection();
    ImageCollection::blockCollection(false);
    ScreenWriter writer(tags, error);
    bool written = true;
    for (const QJsonValue &screen : screens) {
        if (!(written = writer.writeScreen(screen.toObject())))
            break;
    }
    // Short-circuits: after a failed screen the shared files are not written and the first error
    // text is kept.
    written = written && writer.finish();
    // Dropped on success and failure alike, and only after finish() has read the collection.
    ImageCollection::drop();
    return written;
}
