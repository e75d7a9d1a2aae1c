#include "ui4.h"
#include <gtest/gtest.h>
TEST(ElementPattern, Builds) { DomUI ui; EXPECT_FALSE(ui.hasElementWidget()); }
