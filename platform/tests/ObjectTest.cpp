/*
 * Registers a two-level class chain under CObject and checks that the run-time class records
 * support lookup by name, creation and kinship tests. The registration macros run at namespace
 * scope, so the test body can look the names up straight away.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/Object.h"

namespace {

class C_TestShape : public CObject {
    QV_DECLARE_SERIAL(C_TestShape)
};

class C_TestCircle : public C_TestShape {
    QV_DECLARE_SERIAL(C_TestCircle)
};

}  // namespace

QV_IMPLEMENT_SERIAL(C_TestShape, CObject, 1)
QV_IMPLEMENT_SERIAL(C_TestCircle, C_TestShape, 3)

TEST(RuntimeClass, CreatesRegisteredClassesByName) {
    const CRuntimeClass* cls = CRuntimeClass::FromName("C_TestCircle");
    ASSERT_EQ(cls, &C_TestCircle::classC_TestCircle);
    EXPECT_EQ(cls->m_wSchema, 3u);
    std::unique_ptr<CObject> made(cls->CreateObject());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetRuntimeClass(), cls);
    EXPECT_TRUE(made->IsKindOf(&C_TestShape::classC_TestShape));
    EXPECT_TRUE(made->IsKindOf(&CObject::classCObject));

    C_TestShape shape;
    // Kinship runs upwards only: a circle is a shape, but not the reverse.
    EXPECT_FALSE(shape.IsKindOf(&C_TestCircle::classC_TestCircle));
    EXPECT_EQ(CRuntimeClass::FromName("C_NoSuchClass"), nullptr);
    EXPECT_EQ(CObject::classCObject.CreateObject(), nullptr);
}
