/*
 * Offers recipe groups and their recipes in two combo boxes and keeps the choice in step with
 * index tags on a device. The names and ids come from a recipe service, and
 * createRecipeSelectorWidget fills the group first and then the recipes of that group. An
 * operator's choice runs through the two change slots, which write the tags and announce the new
 * ids. A value from the device enters through update and moves the same boxes, with
 * m_skipNextWrite holding back the echo. Sorting and filtering change the order in the recipe box,
 * so each entry carries its row in the service's list, and that row is what the tags hold.
 */
#include "krecipeselector.h"

#include "abstracti18nengine.h"
#include "abstractservicefactory.h"
#include "heightdelegate.h"
#include "kactionioaccessparameterhelper.h"
#include "kcompileddata.h"
#include "kdatastream.h"
#include "khost.h"
#include "kpanelruntime.h"
#include "recipeserviceinterfaceforwidget.h"
#include "scrollbar.h"
#include "tagsystem.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDebug>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int BoxMinimumHeight = 41;

// A combo box whose popup rows are tall and whose popup scroll bar is wide.
ScrollBar *touchBox(QComboBox *box, int barWidth)
{
    // The view takes ownership of the scroll bar. The pointer is returned so that
    // setScrollBarWidth can change the bar later.
    box->setMinimumHeight(BoxMinimumHeight);
    auto *bar = new ScrollBar;
    bar->setBarWidth(barWidth);
    box->view()->setVerticalScrollBar(bar);
    box->setItemDelegate(new HeightDelegate(box));
    return bar;
}

} // namespace

KRecipeSelector::KRecipeSelector(QWidget *parent)
    : KControlBaseObject(parent)
    , m_form(new QFormLayout(this))
    , m_groupBox(new QComboBox(this))
    , m_recipeBox(new QComboBox(this))
    , m_groupText(new QLineEdit(this))
    , m_groupLabel(new QLabel(tr("Recipe Group"), this))
    , m_groupTextLabel(new QLabel(tr("Recipe Group"), this))
    , m_recipeLabel(new QLabel(tr("Recipe Name"), this))
{
    m_form->setSpacing(2);
    m_form->setContentsMargins(6, 6, 6, 6);
    connect(m_groupBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &KRecipeSelector::rcpGrpSelectorChangeSlot, Qt::UniqueConnection);
    connect(m_recipeBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &KRecipeSelector::rcpSelectorChangeSlot, Qt::UniqueConnection);
    m_groupText->setReadOnly(true);
    m_groupText->setMinimumHeight(BoxMinimumHeight);
    m_form->addRow(m_groupLabel, m_groupBox);
    m_form->addRow(m_groupTextLabel, m_groupText);
    m_form->addRow(m_recipeLabel, m_recipeBox);
    m_groupBar = touchBox(m_groupBox, m_scrollBarWidth);
    m_recipeBar = touchBox(m_recipeBox, m_scrollBarWidth);

    // On the panel the inputs are filtered for operator rights and the service is handed in later
    // through setRecipeService. In the editor it is fetched at once from the service factory.
    if (isPanelRuntime()) {
        for (QWidget *input : {static_cast<QWidget *>(m_groupBox), static_cast<QWidget *>(m_recipeBox),
                               static_cast<QWidget *>(m_groupText)})
            input->installEventFilter(this);
    } else {
        setRecipeServiceInZQEditor();
    }
}

KRecipeSelector::~KRecipeSelector() = default;

void KRecipeSelector::setShowRcpGrpNameReadOnly(bool readOnly)
{
    m_groupReadOnly = readOnly;
    showGroupReadOnly(readOnly);
}

void KRecipeSelector::showGroupReadOnly(bool readOnly)
{
    // The form has two group rows, one with the box and one with the read-only text. Each is shown
    // or hidden together with its label.
    m_groupBox->setVisible(!readOnly);
    m_groupLabel->setVisible(!readOnly);
    m_groupText->setVisible(readOnly);
    m_groupTextLabel->setVisible(readOnly);
}

void KRecipeSelector::setScrollBarWidth(int width)
{
    m_scrollBarWidth = width;
    m_groupBar->setBarWidth(width);
    m_recipeBar->setBarWidth(width);
}

RecipeServiceInterfaceForWidget *KRecipeSelector::service() const
{
    // A service object that has gone reads as none.
    return m_serviceObject.isNull() && m_serviceIsObject ? nullptr : m_service;
}

// Fills the boxes silently. With emitLater the ids are announced 200 ms afterwards; the timer is
// tied to this object, so nothing is called if the control is gone by then. An object without the
// service interface casts to null and the boxes keep their content.
void KRecipeSelector::setRecipeService(QObject *service, bool emitLater)
{
    m_serviceObject = service;
    m_serviceIsObject = true;
    m_service = qobject_cast<RecipeServiceInterfaceForWidget *>(service);
    createRecipeSelectorWidget(false);
    if (emitLater)
        QTimer::singleShot(200, this, &KRecipeSelector::emitSetRcpGrpID_RcpID_Change);
}

void KRecipeSelector::setRecipeServiceInZQEditor()
{
    AbstractServiceFactory *services = AbstractServiceFactory::instance();
    RecipeServiceInterfaceForWidget *service = services ? services->recipeServiceInterfaceForWidget() : nullptr;
    if (!service)
        return;
    m_service = service;
    // This service is not tracked as a QObject, so service() must return it even though
    // m_serviceObject is null.
    m_serviceIsObject = false;
    createRecipeSelectorWidget(false);
}

// Uses service() without a test, as does refreshRecipes, so the caller has to check it first. A
// group id of -1 means none was chosen yet and becomes the first group.
void KRecipeSelector::refreshGroups()
{
    m_groupIds = service()->getRecipeGroupIDList();
    m_groupNames = service()->getRecipeGroupDisplayNameMapDataCache(m_localIndex);
    if (m_groupId == -1 && !m_groupIds.isEmpty())
        m_groupId = m_groupIds.first();
}

void KRecipeSelector::refreshRecipes()
{
    m_recipeNames = service()->getRecipeItemListDataCache(m_localIndex, m_groupId);
    m_recipeIds = service()->getRecipeItemIDList(m_groupId);
}

// Rebuilds everything from the service. The order matters: the group id has to be settled before
// the recipes are fetched with it. Without a service or without groups the present content stays.
void KRecipeSelector::createRecipeSelectorWidget(bool emitChange)
{
    if (!service())
        return;
    refreshGroups();
    if (m_groupIds.isEmpty())
        return;
    showGroupReadOnly(m_groupReadOnly);
    if (m_groupReadOnly) {
        m_groupText->setText(m_groupNames.value(m_groupId));
    } else {
        // Adding the first entry to an empty box already changes its current index. Unblocked,
        // that would run rcpGrpSelectorChangeSlot and write the group tag during a mere refill.
        const QSignalBlocker blocker(m_groupBox);
        m_groupBox->clear();
        // addItem stores the id under Qt::UserRole, so GroupIdRole has to be that role for the
        // searches to find it.
        for (const int id : qAsConst(m_groupIds))
            m_groupBox->addItem(m_groupNames.value(id), id);
        const int position = m_groupBox->findData(m_groupId, GroupIdRole);
        if (position >= 0)
            m_groupBox->setCurrentIndex(position);
        // Read back because a stored group may no longer exist: the box then stands on its first
        // entry and the id has to follow it.
        m_groupId = m_groupBox->currentData(GroupIdRole).toInt();
    }
    refreshRecipes();
    createRcpItemCombobox(emitChange, -1);
}

void KRecipeSelector::createRcpItemCombobox(bool emitChange, int row)
{
    // -1 means keep the current recipe. Its row is read here, before the box is cleared.
    if (row == -1)
        row = qMax(0, getRcpRowID());
    // True when the wanted row lies past the end of the new list. Row 5 in a group of 3 recipes is
    // brought down to 2 below, and on the panel the tag then has to be corrected to the row really
    // shown.
    const bool moved = row >= m_recipeNames.size();
    {
        const QSignalBlocker blocker(m_recipeBox);
        m_recipeBox->clear();
        QList<int> order;
        for (int i = 0; i < m_recipeNames.size(); ++i)
            order << i;
        if (m_sortNames) {
            // The sort works on row numbers and leaves the service's list untouched. Being stable,
            // it keeps recipes with equal names in the service's order.
            std::stable_sort(order.begin(), order.end(),
                             [this](int a, int b) { return m_recipeNames.at(a) < m_recipeNames.at(b); });
        }
        for (const int i : qAsConst(order)) {
            // An empty filter is contained in every name and lets all recipes through.
            if (!m_recipeNames.at(i).contains(m_filter))
                continue;
            m_recipeBox->addItem(m_recipeNames.at(i));
            const int entry = m_recipeBox->count() - 1;
            // The id and the row go with the entry because its position in the box says nothing
            // about the service's order. A recipe without a matching id gets -1.
            m_recipeBox->setItemData(entry, m_recipeIds.value(i, -1), RecipeIdRole);
            m_recipeBox->setItemData(entry, i, RecipeRowRole);
        }
        row = qMin(row, m_recipeNames.size() - 1);
        // The panel returns to the wanted recipe, while the editor shows the first entry.
        if (isPanelRuntime())
            setRcpRowID(row);
        else
            m_recipeBox->setCurrentIndex(m_recipeBox->count() > 0 ? 0 : -1);
    }
    if (emitChange)
        emitSetRcpGrpID_RcpID_Change();
    // The change happened with signals blocked, so no slot has written the tag. A filter can
    // remove the selected recipe, so its row is written as well.
    if (isPanelRuntime() && (moved || !m_filter.isEmpty()))
        writeTag(RecipeIndex, getRcpRowID());
}

// Returns the row in the service's list and not the box position. With the names C, A, B sorted,
// the first entry is A and gives row 1.
int KRecipeSelector::getRcpRowID() const
{
    return m_recipeBox->currentIndex() < 0 ? -1 : m_recipeBox->currentData(RecipeRowRole).toInt();
}

// A row that is filtered out or does not exist falls back to the first entry, and an empty box to
// no selection. Unless signals are blocked, a change here runs rcpSelectorChangeSlot.
void KRecipeSelector::setRcpRowID(int row)
{
    const int entry = m_recipeBox->findData(row, RecipeRowRole);
    m_recipeBox->setCurrentIndex(entry >= 0 ? entry : (m_recipeBox->count() > 0 ? 0 : -1));
}

void KRecipeSelector::emitSetRcpGrpID_RcpID_Change()
{
    const int recipeId = m_recipeBox->currentIndex() < 0 ? -1 : m_recipeBox->currentData(RecipeIdRole).toInt();
    emit setRcpGrpID_RcpID_Change(m_groupId, recipeId);
}

void KRecipeSelector::rcpGrpSelectorChangeSlot()
{
    writeTag(GroupIndex, m_groupBox->currentIndex());
    triggerNotifyTag();
    // Read before the recipe box is rebuilt, so that the same row number is wanted in the new
    // group: row 2 stays row 2 if the group has that many recipes.
    const int row = getRcpRowID();
    m_groupId = m_groupBox->currentData(GroupIdRole).toInt();
    if (!service())
        return;
    refreshRecipes();
    createRcpItemCombobox(true, row);
}

void KRecipeSelector::rcpSelectorChangeSlot()
{
    writeTag(RecipeIndex, getRcpRowID());
    triggerNotifyTag();
    emitSetRcpGrpID_RcpID_Change();
}

QMap<QString, QString> KRecipeSelector::getTextFontData()
{
    if (!service())
        return {};
    const QMap<QString, QString> fonts =
        service()->outputfontMap(AbstractI18NEngine::getInstance()->supportLocaleCount(), font());
    qDebug() << fonts;
    return fonts;
}

// Looks the tag system up on first use and keeps it. While no project is known it returns null and
// tries again at the next call.
TagSystem *KRecipeSelector::tagSystem()
{
    if (!m_tagSystem) {
        const QString project = m_projectKey.isEmpty() ? KHost::currentProject() : m_projectKey;
        if (!project.isEmpty())
            m_tagSystem = TagSystem::instance(project);
    }
    return m_tagSystem;
}

// The id is kept even when no command is found for it; the tag then has the default command.
void KRecipeSelector::bindTag(WrittenTag &tag, int id)
{
    tag.id = id;
    tag.command = CommunicatorCommand::defaultCommand();
    bool ok = false;
    TagSystem *tags = tagSystem();
    const CommunicatorCommand command = tags ? tags->getCommunicatorCommandByIndex(id, ok) : CommunicatorCommand();
    if (ok)
        tag.command = command;
}

void KRecipeSelector::setRecipeGroupIndexTag(int id)
{
    bindTag(m_groupIndexTag, id);
}

void KRecipeSelector::setRecipeIndexTag(int id)
{
    bindTag(m_recipeIndexTag, id);
}

void KRecipeSelector::setNotifyTag(int id)
{
    bindTag(m_notifyTag, id);
}

// Leaves without writing when the tag is unset or not a normal one, when it has no communication
// link, or when the value cannot be converted to the tag's type.
void KRecipeSelector::writeValue(WrittenTag &tag, int value)
{
    TagSystem *tags = tagSystem();
    if (tag.id < 0 || TagSystem::isNotNormalTag(tag.id) || !tags)
        return;
    const int linkId = tags->getCommunicatorID(tag.id);
    if (linkId == -1)
        return;
    QByteArray bytes;
    tags->var2ByteArray(tag.id, QVariant(value), bytes);
    if (bytes.isEmpty())
        return;
    emit KActionSignal(KActionIOAccessParameterHelper::packWriteDataKActionMap(&tag.command, bytes, linkId));
}

void KRecipeSelector::writeTag(IndexTag kind, int value)
{
    // The device that made the choice already holds it in that tag.
    if (m_skipNextWrite)
        m_skipNextWrite = false;
    else
        writeValue(kind == GroupIndex ? m_groupIndexTag : m_recipeIndexTag, value);
    // The group's own index tag follows every recipe choice.
    if (kind == RecipeIndex && !m_globalIndexTag.command.address.isEmpty())
        writeValue(m_globalIndexTag, value);
}

void KRecipeSelector::setGlobalRecipeIndexTag(int id)
{
    bindTag(m_globalIndexTag, id);
}

void KRecipeSelector::setRecipeItemRowID(int row)
{
    if (row < m_recipeBox->count() && row != getRcpRowID())
        setRcpRowID(row);
}

void KRecipeSelector::setRecipeItemID(int id)
{
    // Searches the entries now in the box, so an unknown or filtered id changes nothing. A found
    // one acts like an operator's choice and is written to the tags.
    const int entry = m_recipeBox->findData(id, RecipeIdRole);
    if (entry >= 0 && entry != m_recipeBox->currentIndex())
        m_recipeBox->setCurrentIndex(entry);
}

void KRecipeSelector::filterString(const QString &text)
{
    m_filter = text;
    // Passing -1 keeps the selected recipe if it passes the new filter; otherwise the first match
    // is taken.
    createRcpItemCombobox(true, -1);
}

// Just these two tags are read from the device; the others are written. Unset tags are left out,
// so without a group tag the recipe tag has index 0. The count and commandAt both use this list
// and therefore agree.
QList<KRecipeSelector::WrittenTag *> KRecipeSelector::readTags()
{
    QList<WrittenTag *> read;
    for (WrittenTag *tag : {&m_groupIndexTag, &m_recipeIndexTag}) {
        if (tag->id != -1)
            read << tag;
    }
    return read;
}

int KRecipeSelector::numberOfCommunicateCommand()
{
    return readTags().size();
}

CommunicatorCommand *KRecipeSelector::commandAt(int index)
{
    const QList<WrittenTag *> read = readTags();
    return index >= 0 && index < read.size() ? &read.at(index)->command : nullptr;
}

// Needs a tag system, which update has checked. A value that is no whole number gives -1.
int KRecipeSelector::tagValue(const WrittenTag &tag, const QByteArray &data)
{
    QVariant value;
    tagSystem()->byteArray2Var(tag.id, data, value);
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok ? number : -1;
}

// The key of a value begins with the command's address, up to its first "_".
void KRecipeSelector::update(QObject *, const QString &key, const QByteArray &data)
{
    TagSystem *tags = tagSystem();
    if (!tags)
        return;
    // A key such as "D100_3" gives the address "D100". If both tags have the same address, the
    // group is served and the recipe is not.
    const QString address = key.section(QLatin1Char('_'), 0, 0);
    if (m_groupIndexTag.id >= 0 && address == tags->getAddressByID(m_groupIndexTag.id))
        followGroupPosition(tagValue(m_groupIndexTag, data));
    else if (m_recipeIndexTag.id >= 0 && address == tags->getAddressByID(m_recipeIndexTag.id))
        followRecipeRow(tagValue(m_recipeIndexTag, data));
}

void KRecipeSelector::followGroupPosition(int position)
{
    if (position < 0)
        return;
    // The position counts in the group list and is not an id: with the ids 7 and 9, position 1
    // chooses group 9. In read-only mode the box is not used, so the selector is rebuilt directly.
    if (m_groupReadOnly) {
        if (position < m_groupIds.size()) {
            m_groupId = m_groupIds.at(position);
            createRecipeSelectorWidget(false);
        }
        return;
    }
    // An unchanged position must leave here. The box would emit no signal, the flag below would
    // stay set, and the operator's next choice would not be written.
    if (position == m_groupBox->currentIndex() || position >= m_groupBox->count())
        return;
    m_skipNextWrite = true;
    m_groupBox->setCurrentIndex(position);
    m_groupId = m_groupBox->currentData(GroupIdRole).toInt();
}

// A row the box does not hold falls back to the first recipe, and the
// device's tag is corrected to it.
void KRecipeSelector::followRecipeRow(int row)
{
    if (row == getRcpRowID())
        return;
    const int before = m_recipeBox->currentIndex();
    m_skipNextWrite = true;
    setRcpRowID(row);
    // No change means no slot ran to use up the flag, so it is cleared here for the next real
    // choice.
    if (m_recipeBox->currentIndex() == before)
        m_skipNextWrite = false;
    // If the device asks for row 9 and the box has no such row, the first entry is selected and
    // its row goes back to the tag.
    writeValue(m_recipeIndexTag, getRcpRowID());
}

void KRecipeSelector::triggerNotifyTag()
{
    if (m_useNotifyTag)
        writeValue(m_notifyTag, 1);
}

// Installed on the panel alone. Types up to Wheel are put to the operator check, and a true result
// keeps the event from the input.
bool KRecipeSelector::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() > QEvent::Wheel)
        return KControlBaseObject::eventFilter(watched, event);
    return refusesOperatorInput(event);
}

QList<int> KRecipeSelector::getTags()
{
    return {getActivationTag(), m_groupIndexTag.id, m_recipeIndexTag.id, m_notifyTag.id};
}

// Expects the order of getTags and ignores a list of another length. It replaces the ids; the
// commands stay those of the last bindTag.
void KRecipeSelector::setTags(QList<int> &ids)
{
    if (ids.size() != 4)
        return;
    setActivationTag(ids.at(0));
    m_groupIndexTag.id = ids.at(1);
    m_recipeIndexTag.id = ids.at(2);
    m_notifyTag.id = ids.at(3);
}

// Kind 2 lists the group, recipe and notify tags that are set, kind 3 the activation tag.
QList<int> KRecipeSelector::getUsedTagId(int kind)
{
    QList<int> used;
    if (kind == 2) {
        for (const int id : {m_groupIndexTag.id, m_recipeIndexTag.id, m_notifyTag.id}) {
            if (id != -1)
                used << id;
        }
    } else if (kind == 3 && getActivationTag() != -1) {
        used << getActivationTag();
    }
    return used;
}

void KRecipeSelector::compileDataExport(KDataStream &stream)
{
    armKControlBaseObject common;
    KControlBaseObject::compileDataExport(KCompiledData::getInstance(), &common);
    const QByteArray bytes = recordBytes(common);
    stream.stream()->writeRawData(bytes.constData(), bytes.size());
    // Must match the reading order in initWidget. The tags are stored as ids, and their commands
    // are looked up again on restoring.
    stream << m_groupId << m_groupReadOnly << m_groupIndexTag.id << m_recipeIndexTag.id << m_notifyTag.id
           << m_useNotifyTag << m_scrollBarWidth << m_sortNames;
}

void KRecipeSelector::initWidget(KDataStream &stream)
{
    QByteArray bytes(int(sizeof(armKControlBaseObject)), '\0');
    bytes.resize(qMax(0, stream.stream()->readRawData(bytes.data(), bytes.size())));
    armKControlBaseObject common = recordFromBytes<armKControlBaseObject>(bytes);
    KControlBaseObject::initWidget(KCompiledData::getInstance(), &common);
    // The ids are read into locals because the setters below also fetch each tag's command;
    // reading straight into the members would leave the commands unbound.
    int groupIndexTag = -1;
    int recipeIndexTag = -1;
    int notifyTag = -1;
    int scrollBarWidth = m_scrollBarWidth;
    stream >> m_groupId >> m_groupReadOnly >> groupIndexTag >> recipeIndexTag >> notifyTag >> m_useNotifyTag
        >> scrollBarWidth >> m_sortNames;
    setRecipeGroupIndexTag(groupIndexTag);
    setRecipeIndexTag(recipeIndexTag);
    setNotifyTag(notifyTag);
    setScrollBarWidth(scrollBarWidth);
    showGroupReadOnly(m_groupReadOnly);
}
