/*
 * Serves macro calls in two ways: value and name operations go directly to the recipe service on
 * the calling thread, while edits and copies are invoked by name on the processor in its own
 * thread. Group positions are turned into group ids by groupAt where an operation needs the id.
 * Without a service or processor the operations do nothing or return a failure value, so macros
 * may run before either exists. The instance is created on demand and removed by drop.
 */
#include "recipemacrowrapper.h"

#include "recipedatacache.h"
#include "reciperuntimeprocessor.h"
#include "recipeservice.h"
#include "tagsystem.h"
#include "tagvaluecodec.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>
#include <QtDebug>

#include <atomic>

namespace {

// Atomic, so that instance() can return an existing wrapper without taking the mutex; the mutex
// covers only creation and removal.
std::atomic<RecipeMacroWrapper *> s_instance{nullptr};
QMutex s_instanceMutex;

template<typename T>
QGenericArgument argument(const T &value)
{
    // QGenericArgument keeps just the address, so the value must outlive the invocation.
    // callProcessor's by-value parameters do, as the call blocks until the operation has returned.
    return QGenericArgument(QMetaType::typeName(qMetaTypeId<T>()), &value);
}

} // namespace

RecipeMacroWrapper *RecipeMacroWrapper::instance()
{
    if (RecipeMacroWrapper *existing = s_instance.load())
        return existing;
    QMutexLocker locker(&s_instanceMutex);
    // Tested again under the lock, because another thread may have created the wrapper since the
    // first test.
    if (!s_instance.load()) {
        s_instance = new RecipeMacroWrapper;
        MacroRecipeAccess::setInstance(s_instance);
    }
    return s_instance;
}

void RecipeMacroWrapper::drop()
{
    QMutexLocker locker(&s_instanceMutex);
    // Unregistered before the deletion, so that the macros' access point never names a deleted
    // wrapper.
    MacroRecipeAccess::setInstance(nullptr);
    delete s_instance.exchange(nullptr);
}

void RecipeMacroWrapper::setProcessor(RecipeRuntimeProcessor *processor)
{
    QMutexLocker locker(&m_mutex);
    m_processor = processor;
}

QPointer<RecipeRuntimeProcessor> RecipeMacroWrapper::processor() const
{
    QMutexLocker locker(&m_mutex);
    return m_processor;
}

RecipeService *RecipeMacroWrapper::service()
{
    return RecipeService::isInit() ? RecipeService::existingInstance() : nullptr;
}

int RecipeMacroWrapper::groupAt(int groupPosition)
{
    RecipeService *recipes = service();
    // With group ids 4 and 9, position 1 gives 9 and position 2 gives -1.
    return recipes ? recipes->getRecipeGroupIDList().value(groupPosition, -1) : -1;
}

template<typename... Arguments>
bool RecipeMacroWrapper::callProcessor(const char *operation, Arguments... arguments)
{
    // A copy taken under the lock, which is released before the call: holding m_mutex while
    // waiting for the processor's thread would block setProcessor there.
    const QPointer<RecipeRuntimeProcessor> target = processor();
    if (!target)
        return false;
    // A blocking queued call to the caller's own thread would deadlock, hence the direct one. From
    // other threads, the processor's thread must be running its event loop or the caller waits on.
    const Qt::ConnectionType connection =
        target->thread() == QThread::currentThread() ? Qt::DirectConnection : Qt::BlockingQueuedConnection;
    bool result = false;
    // The method is looked up at run time by name and argument types. A mismatch with the
    // processor's signature is no compile error; the call just returns false.
    return QMetaObject::invokeMethod(target, operation, connection, Q_RETURN_ARG(bool, result), argument(arguments)...)
           && result;
}

void RecipeMacroWrapper::getRecipeValue(int groupPosition, int firstRow, int firstField, QList<QByteArray> &values,
                                        int elementSize, int fieldCount, int recipeCount)
{
    if (RecipeService *recipes = service())
        recipes->getRecipeValue(groupPosition, firstRow, firstField, values, elementSize, fieldCount, recipeCount);
}

void RecipeMacroWrapper::setRecipeValue(int groupPosition, int row, int firstField, const QList<QByteArray> &values,
                                        int count)
{
    RecipeService *recipes = service();
    if (!recipes)
        return;
    const QPointer<RecipeRuntimeProcessor> owner = processor();
    // With no processor the locker gets null and locks nothing; the values are still written.
    QMutexLocker locker(owner ? owner->getRecipeAccessMutex() : nullptr);
    recipes->setRecipeValue(groupPosition, row, firstField, values, count);
}

void RecipeMacroWrapper::restRecipeValue(int groupPosition, int row, int firstField, int count)
{
    RecipeService *recipes = service();
    TagSystem *tags = TagSystem::instance();
    const int group = groupAt(groupPosition);
    if (!recipes || !tags || group < 0) {
        qDebug() << "no data";
        return;
    }
    const QList<int> fieldTags = recipes->getRecipeConnectTagIDList(group);
    QList<QByteArray> zeros;
    // Fields past the last one are dropped: with 5 fields, firstField 3 and count 4 give zeros for
    // fields 3 and 4 alone.
    for (int field = qMax(0, firstField); field < firstField + count && field < fieldTags.size(); ++field) {
        const int tag = fieldTags.at(field);
        QByteArray bytes;
        // The zero must have the tag's own byte form, since the tables hold raw bytes. Text is
        // filled directly to its length instead of converting a number.
        switch (tags->getDataTypeByID(tag)) {
        case TagDataType::Float:
        case TagDataType::Double:
            tags->var2ByteArray(tag, QVariant(0.0), bytes);
            break;
        case TagDataType::Ascii:
            bytes = QByteArray(tags->getScaleByID(tag), '\0');
            break;
        default:
            tags->var2ByteArray(tag, QVariant(0), bytes);
            break;
        }
        zeros.append(bytes);
    }
    // The count is that of the zeros built, which may be smaller than the one requested.
    if (!zeros.isEmpty())
        setRecipeValue(groupPosition, row, firstField, zeros, zeros.size());
}

int RecipeMacroWrapper::getRecipeCount(int groupPosition)
{
    return getRecipeItemNum(groupPosition);
}

int RecipeMacroWrapper::getRcpID(int groupPosition, int row)
{
    RecipeService *recipes = service();
    return recipes && row >= 0 ? recipes->getRecipeItemIDList(groupAt(groupPosition)).value(row, -1) : -1;
}

int RecipeMacroWrapper::getRecipeFieldNum(int groupPosition)
{
    RecipeService *recipes = service();
    return recipes ? recipes->getRecipeFieldNum(groupAt(groupPosition)) : 0;
}

int RecipeMacroWrapper::getRecipeItemNum(int groupPosition)
{
    RecipeService *recipes = service();
    return recipes ? recipes->getRecipeItemNum(groupAt(groupPosition)) : 0;
}

int RecipeMacroWrapper::indexOfRecipeItemData(const int &groupPosition, const int &firstField,
                                              const QList<QByteArray> &values, const int &count)
{
    RecipeService *recipes = service();
    if (!recipes)
        return -1;
    QList<QVariant> wanted;
    for (const QByteArray &value : values)
        wanted.append(value);
    const int group = groupAt(groupPosition);
    const QList<int> ids = recipes->getRecipeItemIDList(group);
    for (int row = 0; row < ids.size(); ++row) {
        QList<QVariant> stored;
        // For firstField 2 and count 3, stored fields 2 to 4 are compared with the whole wanted
        // list, so a list of another length never matches. Recipes that cannot be read are passed
        // over.
        if (recipes->getRecipeVariantList(group, ids.at(row), stored) && stored.mid(firstField, count) == wanted)
            return row;
    }
    return -1;
}

int RecipeMacroWrapper::indexOfRecipeName(const int &groupPosition, const QByteArray &name)
{
    RecipeService *recipes = service();
    if (!recipes)
        return -1;
    // Cuts the padding of a fixed-length buffer: "MIX" followed by zero bytes is searched as
    // "MIX". Without a zero byte the whole array counts.
    const int end = name.indexOf('\0');
    const QString text = QString::fromLatin1(end < 0 ? name : name.left(end));
    return recipes->getRecipeItemListDataCache(0, groupAt(groupPosition)).indexOf(text);
}

QString RecipeMacroWrapper::getRecipeNameByRecipeID(const int &groupPosition, const int &row)
{
    RecipeService *recipes = service();
    const int group = groupAt(groupPosition);
    if (!recipes || group < 0)
        return QString();
    return recipes->getRecipeItemListDataCache(RecipeDataCache::getLanguageID(), group).value(row);
}

bool RecipeMacroWrapper::setRecipeNameByRecipeID(const int &groupPosition, const int &row, const QString &name)
{
    RecipeService *recipes = service();
    const int group = groupAt(groupPosition);
    const int recipe = getRcpID(groupPosition, row);
    // A missing row arrives here as -1 from getRcpID and is refused with the other invalid cases.
    if (!recipes || group < 0 || recipe <= 0 || recipes->getRecipeItemListDataCache(0, group).contains(name))
        return false;
    return recipes->updateRecipeItemRuntime(group, recipe, RecipeDataCache::getLanguageID(), name);
}

bool RecipeMacroWrapper::insertRecipe(int groupPosition, int row, QString name)
{
    return callProcessor("processInsertRcp", groupAt(groupPosition), row, true, name);
}

bool RecipeMacroWrapper::tag2rcp(int groupPosition, int row, int firstField, int count)
{
    // The group position is passed on as it is, also in rcp2tag and rcptag2rcptag, whereas
    // insertRecipe, deleteRecipe and rcp2rcp pass group ids. Both are plain ints, so a mix-up
    // would compile.
    return callProcessor("processReadRcpFromTag", groupPosition, row, firstField, count, true);
}

bool RecipeMacroWrapper::rcp2tag(int groupPosition, int row, int firstField, int count)
{
    return callProcessor("processWriteRcpToTag", groupPosition, row, firstField, count, true);
}

bool RecipeMacroWrapper::rcptag2rcptag(int sourcePosition, int sourceRow, int sourceField, int count,
                                       int targetPosition, int targetRow, int targetField)
{
    return callProcessor("processWriteRcpTagToRcpTag", sourcePosition, sourceRow, sourceField, count, targetPosition,
                         targetRow, targetField, true);
}

bool RecipeMacroWrapper::deleteRecipe(int groupPosition, int row)
{
    return callProcessor("processDeleteRcp", groupAt(groupPosition), true, row);
}

bool RecipeMacroWrapper::rcp2rcp(int sourcePosition, int targetPosition)
{
    RecipeService *recipes = service();
    const int source = groupAt(sourcePosition);
    const int target = groupAt(targetPosition);
    // The type lists must agree in length and order: Float, Double does not match Double, Float.
    if (!recipes || source < 0 || target < 0
        || recipes->getRecipeConnectTagDataTypeList(source) != recipes->getRecipeConnectTagDataTypeList(target))
        return false;
    return callProcessor("processCopyRecipe2Recipe", source, target, true);
}
