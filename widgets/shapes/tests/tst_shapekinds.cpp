// The shapes as the widget factory sees them: created by class name and
// restored from the compiled data they wrote.

#include "kdatastream.h"
#include "kpipeline.h"
#include "kwidgetfactory.h"
#include "shapekinds.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Returns the bytes a shape writes for a compiled screen, so that two shapes can be compared by
// their records.
QByteArray compiled(KCompiledControlPersistenceInterface &shape)
{
    QByteArray bytes;
    KDataStream stream(&bytes, KDataStream::Write);
    shape.compileDataExport(stream);
    return bytes;
}

// Called by both tests, as each must also pass when run alone; when they share a process the same
// names are registered twice.
void registerShapes()
{
    const QMap<QString, KWidgetFactory::Creator> creators = ShapeKinds::creators();
    for (auto it = creators.cbegin(); it != creators.cend(); ++it)
        KWidgetFactory::registerKind(it.key(), it.value());
}

} // namespace

TEST(ShapeKinds, TheFactoryCreatesEveryShapeByItsClassName)
{
    registerShapes();
    for (const char *name : {"KHandLine", "KHandVector", "KHandCurve1", "KHandCurve2", "KHandCurve3", "KPipeLine",
                             "KGroupWidget", "KResizeGroupWidget"}) {
        std::unique_ptr<QWidget> shape(KWidgetFactory::createWidget(QString::fromLatin1(name)));
        // Stops the test on null, because the next line uses the shape.
        ASSERT_NE(shape, nullptr) << name;
        // A class lacking Q_OBJECT would report the name of its base class here.
        EXPECT_STREQ(shape->metaObject()->className(), name);
        EXPECT_NE(dynamic_cast<KCompiledControlPersistenceInterface *>(shape.get()), nullptr) << name;
    }
}

TEST(ShapeKinds, APipeCreatedByTheFactoryRestoresWhatItsCompileSideWrote)
{
    registerShapes();
    KPipeLine drawn;
    drawn.setGeometry(10, 20, 200, 100);
    drawn.setPoints({{0, 0}, {150, 0}, {150, 80}});
    const QByteArray bytes = compiled(drawn);

    std::unique_ptr<QWidget> widget(KWidgetFactory::createWidget(QStringLiteral("KPipeLine")));
    auto *restored = dynamic_cast<KPipeLine *>(widget.get());
    ASSERT_NE(restored, nullptr);
    KDataStream stream(bytes);
    restored->initWidget(stream);
    EXPECT_EQ(restored->geometry(), drawn.geometry());
    // Writing the restored pipe again and comparing the bytes covers the whole record, including
    // what has no check of its own, such as the points.
    EXPECT_EQ(compiled(*restored), bytes);
}
