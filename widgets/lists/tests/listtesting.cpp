/*
 * Builds selectors in code and takes them through a compile and a restore, so that tests can work
 * on a list read from a stream. The screen and the pooled objects travel in two separate byte
 * arrays, and the pool is loaded before the screen that was compiled with it. Clicks go to the
 * rows of the selector's active list.
 */
#include "listtesting.h"

#include "kcompileddata.h"
#include "kdatastream.h"
#include "klist.h"
#include "listwidget.h"

#include <QJsonArray>
#include <QTest>

namespace ListTesting {

QJsonObject projectDescription()
{
    auto tag = [](int id, const char *name, int type, const char *address) {
        return QJsonObject{{"id", id}, {"name", name}, {"link", 2}, {"type", type}, {"address", address}};
    };
    return QJsonObject{
        {"links", QJsonArray{QJsonObject{{"id", 2}, {"name", "PLC1"}, {"port", 2000}, {"driver", "mb_tcp_slave_drv"}}}},
        {"nodes", QJsonArray{QJsonObject{{"id", 1}, {"link", 2}, {"station", 1}, {"default", 1}}}},
        {"tags", QJsonArray{tag(BitTag, "bit", 0, "DO1"), tag(Int8Tag, "i8", 1, "HR1"), tag(WordTag, "u16", 4, "HR2"),
                            tag(DWordTag, "u32", 6, "HR4")}},
    };
}

void fill(KList &list, const QStringList &texts, const QList<int> &values)
{
    // The count comes from the texts alone, so surplus values add no items.
    list.setItemCount(texts.size());
    list.setTexts(texts);
    QStringList numbers;
    for (const int value : values)
        numbers << QString::number(value);
    list.setMappingValues(numbers);
}

std::unique_ptr<KList> restored(KList &built, QWidget *parent)
{
    KCompiledData compiler(KCompiledData::CompileStorage);
    KCompiledData::setCompileInstance(&compiler);
    QByteArray screen;
    {
        KDataStream out(&screen, KDataStream::Write);
        built.compileDataExport(out);
    }
    // The compiler is a local object, so the global pointer to it must be taken back before this
    // function returns.
    KCompiledData::setCompileInstance(nullptr);
    QByteArray pool;
    {
        KDataStream out(&pool, KDataStream::Write);
        compiler.streamExport(out);
    }
    KDataStream poolIn(pool);
    KCompiledData::getInstance()->streamImport(poolIn);

    auto list = std::make_unique<KList>(parent);
    KDataStream in(screen);
    list->initWidget(in);
    return list;
}

void clickRow(KList &list, int row)
{
    ListWidget *rows = list.activeList();
    // Qt views put off their layout; without this the row's rectangle could be stale or empty and
    // the click would miss.
    rows->doItemsLayout();
    const QPoint centre = rows->visualItemRect(rows->item(row)).center();
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
}

} // namespace ListTesting
