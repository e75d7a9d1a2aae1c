#ifndef PLUGINIDENTITYROWS_H
#define PLUGINIDENTITYROWS_H

#include "driverplugintesting.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// Every driver plug-in with what it says of itself, a row a plug-in: the
// table of the plug-in identity test, and of tests that go over every
// plug-in of a kind.
const std::vector<PluginAnswers> &pluginIdentityRows();

// A row's library name as a test name: letters and digits only.
std::string pluginRowName(const ::testing::TestParamInfo<PluginAnswers> &info);

// Failures name the plug-in, not the row's bytes.
void PrintTo(const PluginAnswers &answers, std::ostream *out);

#endif // PLUGINIDENTITYROWS_H
