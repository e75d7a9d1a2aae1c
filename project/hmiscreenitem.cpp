#include "hmiscreenitem.h"

#include "hmiscreenwidget.h"
#include "imagecollection.h"
#include "kdatastream.h"

#include <QDebug>
#include <functional>
#include <QImage>
#include <QQueue>

namespace {

const char *const ManagedProperty = "__zqeditor_managed";
const char *const WidgetStreamProperty = "__zqeditor_p_widget_stream";

// The widget and every widget below it, each parent before its children.
QList<QWidget *> widgetTree(QWidget *root)
{
    QList<QWidget *> widgets{root};
    widgets.append(root->findChildren<QWidget *>());
    return widgets;
}

} // namespace

HMIScreenItem::HMIScreenItem(QObject *parent)
    : QObject(parent)
{
}

HMIScreenItem::~HMIScreenItem() = default;

QString HMIScreenItem::getName()
{
    if (HMIScreenForm *f = form())
        m_name = f->fileName();
    return m_name;
}

void HMIScreenItem::setScreenName(const QString &name)
{
    m_name = name;
    if (HMIScreenForm *f = form())
        f->setFileName(name);
    m_changed = true;
}

QString HMIScreenItem::getCategory()
{
    if (HMIScreenForm *f = form())
        m_category = f->screenCategory();
    return m_category;
}

void HMIScreenItem::setCategory(const QString &category)
{
    m_category = category;
    if (HMIScreenForm *f = form()) {
        f->setScreenCategory(category);
        setChanged(true);
    }
}

QString HMIScreenItem::getColorTheme()
{
    if (HMIScreenForm *f = form())
        m_colorTheme = f->screenColorTheme();
    return m_colorTheme;
}

void HMIScreenItem::setColorTheme(const QString &theme)
{
    m_colorTheme = theme;
    if (HMIScreenForm *f = form())
        f->setScreenColorTheme(theme);
}

QString HMIScreenItem::getBackgroundScreen()
{
    if (HMIScreenForm *f = form())
        m_backgroundScreen = f->screenBackground();
    return m_backgroundScreen;
}

void HMIScreenItem::setBackGroundScreen(const QString &uri)
{
    m_backgroundScreen = uri;
    if (HMIScreenForm *f = form())
        f->setScreenBackground(uri);
}

int HMIScreenItem::getScreenId()
{
    if (HMIScreenForm *f = form())
        m_screenId = f->formScreenId();
    return m_screenId;
}

void HMIScreenItem::setScreenId(int id)
{
    m_screenId = id;
    if (HMIScreenForm *f = form())
        f->setFormScreenId(id);
}

QRect HMIScreenItem::getContentView()
{
    if (HMIScreenForm *f = form())
        m_contentView = f->screenContentView();
    return m_contentView;
}

void HMIScreenItem::setContentView(const QRect &view)
{
    m_contentView = view;
    if (HMIScreenForm *f = form())
        f->setScreenContentView(view);
}

HMIScreenItem::MacroMap HMIScreenItem::getMacroMap()
{
    if (HMIScreenForm *f = form())
        m_macroMap = f->screenMacroMap();
    return m_macroMap;
}

void HMIScreenItem::setMacroMap(const MacroMap &macros)
{
    m_macroMap = macros;
    if (HMIScreenForm *f = form())
        f->setScreenMacroMap(macros);
    m_changed = true;
}

bool HMIScreenItem::isChanged()
{
    if (HMIScreenForm *f = form())
        m_changed = f->isDirty();
    return m_changed;
}

void HMIScreenItem::setChanged(bool changed)
{
    m_changed = changed;
    if (HMIScreenForm *f = form())
        f->setDirty(changed);
}

void HMIScreenItem::setScreenContent(const QString &content)
{
    m_screenContent = content;
    if (HMIScreenForm *f = form())
        f->setContents(content);
}

QStringList HMIScreenItem::getSecurityAccessGroup() const
{
    return m_accessGroup.split(QLatin1Char('/'));
}

void HMIScreenItem::setSecurityAccessGroup(const QStringList &groups)
{
    if (!groups.isEmpty())
        m_accessGroup = groups.join(QLatin1Char('/'));
}

QString HMIScreenItem::getURI()
{
    return QStringLiteral("/kscreen/%1/%2").arg(getCategory()).arg(getName());
}

QString HMIScreenItem::getDisplayName()
{
    const QString name = getName();
    return isChanged() ? name + QLatin1Char('*') : name;
}

QString HMIScreenItem::getRealName(const QString &displayName)
{
    return displayName.endsWith(QLatin1Char('*')) ? displayName.chopped(1) : displayName;
}

void HMIScreenItem::setWidget(HMIScreenForm *newForm, bool sync)
{
    m_form = newForm;
    m_formObject = newForm ? newForm->formObject() : nullptr;
    if (!sync)
        return;
    syncItemContents();
    delete m_rawWidget;
    m_rawWidget = nullptr;
}

QWidget *HMIScreenItem::getRootWidget() const
{
    if (HMIScreenForm *f = form())
        return f->mainContainer();
    return m_rawWidget;
}

bool HMIScreenItem::canBeBackgroundScreen()
{
    if (!getBackgroundScreen().isEmpty())
        return false;
    QObject *root = form() ? m_formObject.data() : m_rawWidget.data();
    if (!root)
        return true;
    const QList<QWidget *> descendants = root->findChildren<QWidget *>();
    return std::none_of(descendants.cbegin(), descendants.cend(),
                        [](const QWidget *widget) { return widget->inherits("KDialog"); });
}

void HMIScreenItem::resizeContentView(const QRect &view, const QSize &size)
{
    if (form() || !m_rawWidget || view == m_contentView)
        return;
    const QRect old = m_contentView;
    m_contentView = view;
    if (auto *background = qobject_cast<HMIScreenWidget *>(m_rawWidget))
        background->setFrame(view);
    m_rawWidget->resize(size);
    const QList<QWidget *> children = m_rawWidget->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        const int w = child->width();
        const int h = child->height();
        const int nx = qMax(0, child->x() - old.left() + view.left());
        const int ny = qMax(0, child->y() - old.top() + view.top());
        // A widget that would reach the view's right or bottom edge goes to its corner.
        if (nx + w > view.right() || ny + h > view.bottom())
            child->setGeometry(view.left(), view.top(), w, h);
        else
            child->setGeometry(nx, ny, w, h);
    }
    m_changed = true;
}

QString HMIScreenItem::getScreenContent(bool collectImages)
{
    if (HMIScreenForm *f = form()) {
        ImageCollection::blockCollection(!collectImages);
        m_screenContent = f->contents();
        ImageCollection::blockCollection(collectImages);
        return m_screenContent;
    }
    if (m_rawWidget && m_changed)
        qDebug() << "QString HMIScreenItem::getScreenContent(bool)" << "Content convert Error";
    return m_screenContent;
}

void HMIScreenItem::syncWidgetToContent(HMIApplicationInterface *)
{
    HMIScreenForm *f = form();
    if (!f)
        return;
    m_name = f->fileName();
    m_category = f->screenCategory();
    m_screenId = f->formScreenId();
    m_contentView = f->screenContentView();
    m_backgroundScreen = f->screenBackground();
    m_colorTheme = f->screenColorTheme();
    m_macroMap = f->screenMacroMap();
    m_changed = f->isDirty();
    m_screenContent = getScreenContent(true);
}

void HMIScreenItem::syncItemContents()
{
    HMIScreenForm *f = form();
    if (!f)
        return;
    bool changed = false;
    auto push = [&changed](bool differs, const std::function<void()> &set) {
        if (differs) {
            set();
            changed = true;
        }
    };
    push(f->fileName() != m_name, [&] { f->setFileName(m_name); });
    push(f->screenCategory() != m_category, [&] { f->setScreenCategory(m_category); });
    push(f->formScreenId() != m_screenId, [&] { f->setFormScreenId(m_screenId); });
    push(f->screenContentView() != m_contentView, [&] { f->setScreenContentView(m_contentView); });
    push(f->screenBackground() != m_backgroundScreen, [&] { f->setScreenBackground(m_backgroundScreen); });
    push(f->screenColorTheme() != m_colorTheme, [&] { f->setScreenColorTheme(m_colorTheme); });
    push(f->screenMacroMap() != m_macroMap, [&] { f->setScreenMacroMap(m_macroMap); });

    if (m_rawWidget && f->mainContainer()) {
        QList<QWidget *> targets = widgetTree(f->mainContainer());
        targets.erase(std::remove_if(targets.begin(), targets.end(), [f](QWidget *w) { return !f->isManaged(w); }),
                      targets.end());
        QList<QWidget *> sources = widgetTree(m_rawWidget);
        sources.erase(std::remove_if(sources.begin(), sources.end(),
                                     [](QWidget *w) { return !w->property(ManagedProperty).toBool(); }),
                      sources.end());
        if (targets.size() != sources.size()) {
            qDebug() << "void HMIScreenItem::syncItemContents()" << "widget numbers error while in sync"
                     << targets.size() << sources.size();
            return;
        }
        for (int i = 0; i < sources.size(); ++i) {
            QWidget *source = sources.at(i);
            QWidget *target = targets.at(i);
            if (!qobject_cast<HMIScreenWidget *>(source) && !source->inherits("QDesignerWidget")
                && !source->inherits("KStaticPicture"))
                target->setProperty(WidgetStreamProperty, source->property(WidgetStreamProperty));
            target->setObjectName(QString::fromLatin1(source->objectName().toLatin1()));
            target->setGeometry(source->geometry());
        }
    }
    if (changed)
        f->setDirty(true);
}

bool HMIScreenItem::isManaged(QWidget *widget) const
{
    if (!widget)
        return false;
    if (HMIScreenForm *f = form())
        return f->isManaged(widget);
    return widget->property(ManagedProperty).toBool();
}

QList<QWidget *> HMIScreenItem::getItemWidget() const
{
    QList<QWidget *> managed;
    QWidget *root = getRootWidget();
    if (!root)
        return managed;
    QQueue<QWidget *> queue;
    queue.enqueue(root);
    while (!queue.isEmpty()) {
        QWidget *widget = queue.dequeue();
        if (isManaged(widget))
            managed.append(widget);
        queue.append(widget->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    }
    return managed;
}

QWidget *HMIScreenItem::getItemWidgetWithName(const QString &name) const
{
    const QList<QWidget *> widgets = getItemWidget();
    const auto found = std::find_if(widgets.cbegin(), widgets.cend(), [&name](const QWidget *widget) {
        return QString::fromLatin1(widget->objectName().toLatin1()) == name;
    });
    return found == widgets.cend() ? nullptr : *found;
}

QList<QWidget *> HMIScreenItem::getManagedWidget(QWidget *widget, bool evenIfUnmanaged) const
{
    QList<QWidget *> managed;
    if (!widget || (!isManaged(widget) && !evenIfUnmanaged))
        return managed;
    for (QWidget *child : widget->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (isManaged(child))
            managed.append(child);
    }
    return managed;
}

QPixmap HMIScreenItem::grabRawWidget() const
{
    // A view not set yet shows the whole screen.
    return m_contentView.isNull() ? m_rawWidget->grab() : m_rawWidget->grab(m_contentView);
}

QPixmap HMIScreenItem::getScreenShot()
{
    if (HMIScreenForm *f = form())
        return f->takeScreenPicture();
    return m_rawWidget ? grabRawWidget() : QPixmap();
}

QPixmap HMIScreenItem::getBackgroundScreenShot(const QString &theme)
{
    QPixmap picture;
    if (HMIScreenForm *f = form()) {
        picture = theme.isEmpty() ? f->takeScreenPicture() : f->takeScreenPictureWithTheme(theme);
    } else if (m_rawWidget) {
        if (theme.isEmpty() || !qobject_cast<HMIScreenWidget *>(m_rawWidget)) {
            picture = grabRawWidget();
        } else {
            const QString own = m_colorTheme;
            m_colorTheme = theme;
            picture = grabRawWidget();
            m_colorTheme = own;
        }
    }
    if (picture.isNull())
        return picture;
    QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    setImageTransparency(image, 200);
    return QPixmap::fromImage(image);
}

void setImageTransparency(QImage &image, int alpha)
{
    const quint32 alphaBits = quint32(alpha & 0xff) << 24;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = (line[x] & 0x00ffffffu) | alphaBits;
    }
}

KDataStream &operator<<(KDataStream &stream, HMIScreenItem *item)
{
    if (!item)
        return stream << static_cast<signed char>(0);
    const bool editor = item->isEditorMode();
    stream << static_cast<signed char>(editor ? 2 : 3) << item->getCategory() << item->getName()
           << item->getColorTheme() << item->getBackgroundScreen() << item->getScreenId() << item->getContentView()
           << item->_readAccessGroupProperty() << static_cast<int>(item->getSecurityDisplayMode())
           << item->cachedStatus();
    const HMIScreenItem::MacroMap macros = item->getStoredMacroMap();
    stream << static_cast<int>(macros.size());
    for (auto it = macros.constEnd(); it != macros.constBegin();) {
        --it;
        stream << it.key() << it.value().first << it.value().second;
    }
    return stream;
}

KDataStream &operator>>(KDataStream &stream, HMIScreenItem *)
{
    signed char marker = 0;
    return stream >> marker;
}
