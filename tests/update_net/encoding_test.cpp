// Resource servers that compress their replies: the update decodes them, checks the decoded files'
// sizes and MD5s against the list, and refuses a file whose decoded bytes differ.
#include "UpdateFixture.h"

namespace update_test {
namespace {

using testing_support::Encoding;

TEST_F(UpdateNetTest, CompressedRepliesUpdateLikePlainOnes) {
  auto v1 = Pack("v1", 1001, BaseContent());
  auto v2 = Pack("v2", 1002, ChangedContent());
  for (auto encoding : {Encoding::Gzip, Encoding::Deflate}) {
    SCOPED_TRACE(testing_support::EncodingName(encoding));
    FreshRow(v1, v2);
    plan_->SetEncoding(encoding);
    // The changed 300 KB file arrives damaged once: one byte of the decoded body differs.
    plan_->SetFaults(ServerPath("art/big"), {Do(Fault::FlipByte)});
    Launch();
    ASSERT_TRUE(RunUntilEnd());
    EXPECT_EQ(host_->stopReason, "");
    ExpectWritableMatches(ServerList());
    EXPECT_EQ(plan_->Count(ServerPath("art/big")), 2);
    EXPECT_TRUE(log_.Contains("MD5 mismatch"));
    ASSERT_FALSE(plan_->Hits().empty());
    for (const auto& h : plan_->Hits()) EXPECT_EQ(h.acceptEncoding, "gzip, deflate") << h.path;
  }
}

}  // namespace
}  // namespace update_test
