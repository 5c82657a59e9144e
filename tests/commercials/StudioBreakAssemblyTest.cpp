// The break assembly as the studio reaches it: the commercials module's wiring gives the
// coming-events list and the break insertion the assembly's 14 fields in order, the listing
// without turning the campaigns' files and the insertion turning them.
#include "commercials/CommercialsFixture.h"
#include "commercials/CommercialsInstall.h"
#include "onair/engine/StudioEvents.h"

namespace brivon::test {

using namespace SPOTS_DataModule;
using namespace Commercials;

class StudioBreakAssembly : public CommercialsFixture {
protected:
    void TearDown() override {
        onair::breakAssembly() = {};
        CommercialsFixture::TearDown();
    }
};

TEST_F(StudioBreakAssembly, FieldsInOrderAndFilesTurnOnlyOnAir) {
    EXPECT_EQ(onair::BreakSpots::fieldNames(), BreakList::fieldNames());
    InstallCommercialsScreens();
    const onair::BreakAssemblyServices& studio = onair::breakAssembly();
    ASSERT_TRUE(studio.GetNextBreakTime && studio.GetSpotBreakRecordset);

    const qint64 b = breakAt(11, 0);
    const OleDate day = at(2011, 12, 7);
    const qint64 c = addCampaign("rotating", {{"fldOrder", kOrderInTurn}});
    const qint64 f0 = addFile(c, "first", 20.6);
    const qint64 f1 = addFile(c, "second", 25.2);
    program(c, f0, b, day, 14);

    OleDate instance;
    EXPECT_EQ(studio.GetNextBreakTime(at(2011, 12, 7, 10, 59, 30), instance), b);
    EXPECT_EQ(instance, at(2011, 12, 7, 11, 0));

    const Assembly direct = assemble(b, day, true);
    OleDate start;
    bool immediately = true;
    double length = -1;
    auto listed =
        studio.GetSpotBreakRecordset(qint32(b), day, start, immediately, length, true, false);
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->recordCount(), 1);
    for (int f = 0; f < onair::BreakSpots::FieldCount; ++f)
        EXPECT_EQ(listed->value(0, onair::BreakSpots::Field(f)), direct.list.value(0, f + 1))
            << BreakList::fieldNames().at(f).toStdString();
    EXPECT_EQ(listed->value(0, onair::BreakSpots::fldFileID).toLongLong(), f0);
    EXPECT_EQ(start, direct.start);
    EXPECT_EQ(immediately, direct.immediately);
    EXPECT_EQ(length, direct.tail);

    // The insertion's call turns the campaign to its next file.
    auto inserted =
        studio.GetSpotBreakRecordset(qint32(b), day, start, immediately, length, false, false);
    ASSERT_TRUE(inserted && inserted->recordCount() == 1);
    EXPECT_EQ(inserted->value(0, onair::BreakSpots::fldFileID).toLongLong(), f1);
    EXPECT_TRUE(takeErrors().isEmpty());
}

}  // namespace brivon::test
