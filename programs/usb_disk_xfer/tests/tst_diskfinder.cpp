#include "diskfinder.h"
#include "panelroot.h"

#include <gtest/gtest.h>

namespace {

struct Search
{
    bool found;
    QString volume;
    QString printed;
};

Search search()
{
    QString printed;
    QTextStream out(&printed);
    DiskFinder finder(out);
    const bool found = finder.find();
    return {found, finder.volumePath(), printed};
}

} // namespace

TEST(DiskFinder, matchesTheWholeVendorAndModelWords)
{
    const struct {
        QByteArray vendor;
        QByteArray model;
        bool found;
    } cases[] = {
        {"quenith", "rav-iriz-0319", true},
        {"QUENITH ", "RAV-IRIZ-0319   ", true},
        {"Quenith", "rav-iriz-0319", true},
        {"quenit", "rav-iriz-0319", false},
        {"quenithx", "rav-iriz-0319", false},
        {"sandisk ", "rav-iriz-0319", false},
        // Another product of the same maker is somebody's data disk.
        {"quenith", "rav-extra", false},
        {"quenith", "rav-iriz-0318", false},
        {"quenith", "rav-iriz-03190", false},
        {"quenith", "", false},
    };
    for (const auto &test : cases) {
        PanelRoot root;
        ASSERT_TRUE(root.isValid());
        root.addDisk("sdz", test.vendor, test.model);
        const Search result = search();
        EXPECT_EQ(result.found, test.found) << test.vendor.constData() << " " << test.model.constData();
        if (test.found) {
            EXPECT_EQ(result.volume, root.devicePath("sdz"));
        }
    }
}

TEST(DiskFinder, passesOtherDisksAndPrintsTheSearch)
{
    PanelRoot root;
    root.addDisk("sda", "ATA     ", "Samsung SSD 870");
    root.addDisk("sdb", "quenith ", "rav-other");
    root.addPanel();
    const Search result = search();
    ASSERT_TRUE(result.found);
    EXPECT_EQ(result.volume, root.devicePath("sdz"));
    const QString blocks = root.path() + "/sys/block/";
    EXPECT_EQ(result.printed, "Find disk address\n"
                              "device serial number: " + blocks + "sda\n"
                              "device serial number: " + blocks + "sdb\n"
                              "found vendor serial number: [quenith]\n"
                              "device serial number: " + blocks + "sdz\n"
                              "found vendor serial number: [quenith]\n"
                              "found product serial number: [rav-iriz-0319]\n"
                              "Found matched disk in address 2\n"
                              "convert physical address 2 to " + root.devicePath("sdz") + "\n");
}

TEST(DiskFinder, takesTheLastPartition)
{
    PanelRoot root;
    root.addDisk("sdz", "quenith", "rav-iriz-0319", false);
    root.addPartition("sdz", "sdz2", 2);
    root.addPartition("sdz", "sdz10", 10);
    root.addPartition("sdz", "sdz1", 1);
    const Search result = search();
    ASSERT_TRUE(result.found);
    EXPECT_EQ(result.volume, root.devicePath("sdz10"));
}

TEST(DiskFinder, failsWithoutTheDeviceNode)
{
    PanelRoot root;
    root.addDisk("sdz", "quenith", "rav-iriz-0319", false);
    const Search result = search();
    EXPECT_FALSE(result.found);
    EXPECT_TRUE(result.volume.isEmpty());
    EXPECT_TRUE(result.printed.endsWith("Cannot convert physical address 0 to label\n"));
}
