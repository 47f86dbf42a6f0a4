// Root storages in direct mode: a written stream is in the file when the
// call returns, the share mode keeps other handles out while the storage
// lives, and refusals carry the runtime's numbers.
#include "platform/cfb/StorageFile.h"

#include "platform/base/testing/ErrorNumber.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/cfb/CompoundFile.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;
using base::test::errorNumberOf;

TEST(StorageFile, WrittenStreamsAreInTheFileBeforeTheStorageCloses) {
    base::test::TempFolder tmp;
    const std::string p = tmp / "doc.ztd";
    auto f = cfb::StorageFile::create(p, files::Share::DenyWrite);
    f->writeStream("DataBlock", Bytes{1, 2, 3});
    f->writeStream("DataBlock", Bytes{4, 5}); // replaced, not added
    f->writeStream("SLDataSource", Bytes(5000, 7));
    {
        // Another reader that shares reading sees the streams already.
        cfb::CompoundReader r(p);
        EXPECT_EQ(r.openStream("DataBlock").readAll(100), (Bytes{4, 5}));
        EXPECT_EQ(r.openStream("SLDataSource").size(), 5000u);
        EXPECT_EQ(r.children().size(), 2u);
    }
    EXPECT_TRUE(f->hasStream("datablock")); // names compare ignoring case
    EXPECT_EQ(f->readStream("DataBlock"), (Bytes{4, 5}));
    EXPECT_EQ(errorNumberOf([&] { f->readStream("Fehlt"); }), 5);
}

TEST(StorageFile, ShareModesAndRefusals) {
    base::test::TempFolder tmp;
    const std::string p = tmp / "doc.ztd";
    {
        auto f = cfb::StorageFile::create(p, files::Share::DenyReadWrite);
        f->writeStream("DataBlock", Bytes{9});
        // Held exclusively: every other open is a share conflict.
        EXPECT_EQ(errorNumberOf([&] { cfb::StorageFile::open(p, files::Access::Read, files::Share::DenyNone); }), 70);
    }
    auto reading = cfb::StorageFile::open(p, files::Access::Read, files::Share::DenyWrite);
    EXPECT_EQ(reading->readStream("DataBlock"), Bytes{9});
    EXPECT_EQ(errorNumberOf([&] { reading->writeStream("DataBlock", Bytes{1}); }), 75);
    // Readers may share with a reader that denies writing, writers may not.
    EXPECT_EQ(errorNumberOf([&] { cfb::StorageFile::open(p, files::Access::Read, files::Share::DenyWrite); }), 0);
    EXPECT_EQ(errorNumberOf([&] { cfb::StorageFile::open(p, files::Access::ReadWrite, files::Share::DenyNone); }), 70);
    reading.reset();

    const std::string text = tmp / "notiz.txt";
    base::test::writeFile(text, "kein Verbund");
    EXPECT_EQ(errorNumberOf([&] { cfb::StorageFile::open(text, files::Access::Read, files::Share::DenyWrite); }), 321);
    EXPECT_EQ(errorNumberOf([&] { cfb::StorageFile::open(tmp / "fehlt.ztd", files::Access::Read, files::Share::DenyWrite); }), 53);
    EXPECT_EQ(errorNumberOf([&] { cfb::StorageFile::create(tmp / "fehlt/neu.ztd", files::Share::DenyWrite); }), 76);
}

} // namespace
