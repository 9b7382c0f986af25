// Reference counts, request queues, dependencies and failure rules of the resource manager, one
// row per behaviour, each over a fresh release of the standard bundles.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <stdexcept>

#include "ResourceTestSupport.h"
#include "platform/engine/SpriteAtlasManager.h"
#include "support/TempDir.h"

using AppFramework::ResourceManager;
using engine::Ptr;
using engine::TextAsset;
using Lines = std::vector<std::string>;

namespace {

Lines Sorted(Lines lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

class ResourceEdgeCase;
struct EdgeCase {
  const char* name;
  std::function<void(ResourceEdgeCase&)> run;
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class ResourceEdgeCase : public res_test::ResourceTest, public testing::WithParamInterface<EdgeCase> {
 public:
  std::string TextOf(const Ptr<engine::Object>& obj) {
    auto text = obj.As<TextAsset>();
    return text ? text->text() : "none";
  }
};

const EdgeCase kCases[] = {
    {"MissingFromManifestAnswersNoneBeforeReturning",
     [](ResourceEdgeCase& t) {
       t.res_->LoadAsync<TextAsset>("Nothing/Here", t.Answer("1"));
       EXPECT_EQ(t.answers_, (Lines{"1=none"}));
       EXPECT_TRUE(t.log_.Contains("找不到资源:nothing/here"));
       EXPECT_TRUE(t.res_->GetLoadedAssetBundles().empty());
       EXPECT_FALSE(t.res_->Load("nothing/here"));
     }},
    {"TwoLoadsInOneFrameOpenOnceAndAnswerInOrder",
     [](ResourceEdgeCase& t) {
       Ptr<TextAsset> first, second;
       t.res_->LoadAsync<TextAsset>("ui/common", "a.txt", [&](Ptr<TextAsset> a) { first = a, t.answers_.push_back("1"); });
       t.res_->LoadAsync<TextAsset>("ui/common", "a.txt", [&](Ptr<TextAsset> a) { second = a, t.answers_.push_back("2"); });
       EXPECT_TRUE(t.answers_.empty());
       EXPECT_EQ(t.res_->PendingRequestCount("ui/common"), 2u);
       t.Settle();
       EXPECT_EQ(t.answers_, (Lines{"1", "2"}));
       ASSERT_TRUE(first);
       EXPECT_EQ(first.get(), second.get());  // one bundle object served both
       EXPECT_EQ(t.Count("ui/common"), 2);
       EXPECT_EQ(t.res_->PendingRequestCount("ui/common"), 0u);
     }},
    {"AlreadyLoadedBundleAnswersAfterTheAssetLoadWithoutAReference",
     [](ResourceEdgeCase& t) {
       ASSERT_TRUE(t.res_->Load("ui/common", "b.txt"));
       t.res_->LoadAsync<TextAsset>("ui/common", t.Answer("1"));
       EXPECT_TRUE(t.answers_.empty());
       t.E().Step();
       EXPECT_EQ(t.answers_, (Lines{"1=common-a"}));
       EXPECT_EQ(t.Count("ui/common"), 1);
       t.res_->LoadAsync<TextAsset>("ui/common", t.Answer("2"));
       t.res_->LoadAsync<TextAsset>("ui/common", "b.txt", t.Answer("3"));
       t.Settle();
       EXPECT_EQ(t.answers_, (Lines{"1=common-a", "2=common-a", "3=common-b"}));
       EXPECT_EQ(t.Count("ui/common"), 2);
     }},
    {"RequestAppendedWhileServingIsAnsweredInTheSamePass",
     [](ResourceEdgeCase& t) {
       t.res_->LoadAsync<TextAsset>("ui/common", "a.txt", [&](Ptr<TextAsset> a) {
         t.answers_.push_back("1=" + t.TextOf(a));
         t.res_->LoadAsync<TextAsset>("ui/common", "b.txt", t.Answer("3"));
       });
       t.res_->LoadAsync<TextAsset>("ui/common", "b.txt", t.Answer("2"));
       t.Settle();
       EXPECT_EQ(t.answers_, (Lines{"1=common-a", "2=common-b", "3=common-b"}));
       EXPECT_EQ(t.Count("ui/common"), 3);  // a second pass would not have counted the third
       EXPECT_EQ(t.res_->PendingRequestCount("ui/common"), 0u);
     }},
    {"UnloadWhilePendingKeepsTheBundle",
     [](ResourceEdgeCase& t) {
       Ptr<TextAsset> asset;
       t.res_->LoadAsync<TextAsset>("ui/common", "a.txt", [&](Ptr<TextAsset> a) { asset = a; });
       t.res_->Unload("ui/common");
       EXPECT_EQ(t.Count("ui/common"), 0);
       t.Settle();
       ASSERT_TRUE(asset);
       EXPECT_EQ(asset->text(), "common-a");
       EXPECT_TRUE(t.HasBundle("ui/common"));
       EXPECT_EQ(t.Count("ui/common"), 0);
       t.res_->Unload("ui/common");
       EXPECT_EQ(t.Count("ui/common"), -1);
       EXPECT_TRUE(asset);  // not thorough: delivered assets stay usable
     }},
    {"UnloadWithoutRecordOrWithMissingDependencyDoesNothing",
     [](ResourceEdgeCase& t) {
       t.res_->Unload("ui/common");
       t.res_->Unload("");
       EXPECT_TRUE(t.res_->GetLoadedAssetBundles().empty());
       ASSERT_TRUE(t.res_->Load("ui/login"));
       EXPECT_EQ(t.Count("ui/common"), 1);
       t.res_->Unload("ui/common");
       EXPECT_EQ(t.Count("ui/common"), -1);
       t.res_->Unload("ui/login");
       EXPECT_EQ(t.Count("ui/login"), 1);
     }},
    {"NamesDifferingInCaseShareOneRecord",
     [](ResourceEdgeCase& t) {
       EXPECT_EQ(t.TextOf(t.res_->Load("UI/Common", "A.TXT")), "common-a");
       EXPECT_EQ(t.TextOf(t.res_->Load("ui/COMMON", "b.txt")), "common-b");
       t.res_->LoadAsync<TextAsset>("Ui/CoMmOn", t.Answer("1"));
       t.Settle();
       EXPECT_EQ(t.answers_, (Lines{"1=common-a"}));
       ASSERT_EQ(t.res_->GetLoadedAssetBundles().size(), 1u);
       EXPECT_EQ(t.Count("ui/common"), 2);
       t.res_->Unload("UI/COMMON");
       t.res_->Unload("ui/common");
       EXPECT_TRUE(t.res_->GetLoadedAssetBundles().empty());
     }},
    {"LoadGivesTheFirstOrTheNamedAssetOrNone",
     [](ResourceEdgeCase& t) {
       EXPECT_EQ(t.TextOf(t.res_->Load("ui/common")), "common-a");
       EXPECT_EQ(t.TextOf(t.res_->Load("ui/common", "b.txt")), "common-b");
       EXPECT_FALSE(t.res_->Load("ui/common", "nope.txt"));
       EXPECT_EQ(t.Count("ui/common"), 3);  // every load keeps its reference
     }},
    {"DependencyStillLoadingCountsAsPresent",
     [](ResourceEdgeCase& t) {
       t.res_->LoadAsync<TextAsset>("ui/login", t.Answer("login"));
       t.res_->LoadAsync<TextAsset>("ui/shop", t.Answer("shop"));
       EXPECT_FALSE(t.HasBundle("ui/common"));
       EXPECT_EQ(t.Count("ui/common"), 2);
       t.Settle();
       EXPECT_EQ(Sorted(t.answers_), Sorted(Lines{"login=login", "shop=shop"}));
       EXPECT_EQ(t.Count("ui/common"), 2);
       EXPECT_TRUE(t.HasBundle("ui/common"));
       t.res_->Unload("ui/login");
       t.res_->Unload("ui/shop");
       EXPECT_TRUE(t.res_->GetLoadedAssetBundles().empty());
     }},
    {"AsyncLoadOfABundleStillLoadingAsADependencyWaitsForIt",
     [](ResourceEdgeCase& t) {
       t.res_->LoadAsync<TextAsset>("ui/login", t.Answer("login"));
       t.res_->LoadAsync<TextAsset>("ui/common", "b.txt", t.Answer("common"));
       t.Settle();
       EXPECT_EQ(Sorted(t.answers_), Sorted(Lines{"login=login", "common=common-b"}));
       EXPECT_EQ(t.Count("ui/common"), 1);  // the first request of a list takes no reference
       EXPECT_EQ(t.res_->PendingRequestCount("ui/common"), 0u);
     }},
    {"SyncLoadDuringAnAsyncLoadGivesNoneAndKeepsItsReference",
     [](ResourceEdgeCase& t) {
       t.res_->LoadAsync<TextAsset>("ui/common", t.Answer("1"));
       EXPECT_FALSE(t.res_->Load("ui/common", "a.txt"));
       EXPECT_EQ(t.Count("ui/common"), 2);
       t.Settle();
       EXPECT_EQ(t.answers_, (Lines{"1=common-a"}));
       EXPECT_EQ(t.Count("ui/common"), 2);
       EXPECT_EQ(t.TextOf(t.res_->Load("ui/common", "a.txt")), "common-a");
     }},
    {"UnloadReleasesDependenciesAndKeepsDeliveredAssets",
     [](ResourceEdgeCase& t) {
       Ptr<TextAsset> login;
       t.res_->LoadAsync<TextAsset>("ui/login", [&](Ptr<TextAsset> a) { login = a; });
       t.Settle();
       ASSERT_TRUE(login);
       Ptr<engine::Object> common = t.res_->Load("ui/common", "a.txt");
       EXPECT_EQ(t.Count("ui/common"), 2);
       t.res_->Unload("ui/login");
       EXPECT_EQ(t.Count("ui/login"), -1);
       EXPECT_EQ(t.Count("ui/common"), 1);
       EXPECT_EQ(t.res_->GetRecordedDependencies("ui/login"), nullptr);
       EXPECT_TRUE(login);
       t.res_->Unload("ui/common", true);  // thorough: its loaded assets go with it
       EXPECT_FALSE(common);
       EXPECT_TRUE(login);
     }},
    {"DependencyChainLoadsFirstAndIsReleasedWithTheBundle",
     [](ResourceEdgeCase& t) {
       t.res_->LoadAsync<TextAsset>("chain/a", t.Answer("1"));
       std::vector<std::string> opened;
       for (int frame = 0; frame < 20; ++frame) {
         t.E().Step();
         for (const char* name : {"chain/a", "chain/b", "chain/c"})
           if (t.HasBundle(name) && std::find(opened.begin(), opened.end(), name) == opened.end()) opened.push_back(name);
       }
       EXPECT_EQ(opened, (Lines{"chain/c", "chain/b", "chain/a"}));
       EXPECT_EQ(t.answers_, (Lines{"1=a"}));
       EXPECT_EQ(t.Count("chain/c"), 2);  // one reference from chain/a, one from chain/b
       EXPECT_EQ(t.Count("chain/b"), 1);
       t.res_->Unload("chain/a");
       EXPECT_TRUE(t.res_->GetLoadedAssetBundles().empty());
       EXPECT_EQ(t.res_->GetRecordedDependencies("chain/a"), nullptr);
       EXPECT_EQ(t.res_->GetRecordedDependencies("chain/b"), nullptr);
     }},
    {"SyncDependencyChainIsFlatAndBalanced",
     [](ResourceEdgeCase& t) {
       EXPECT_EQ(t.TextOf(t.res_->Load("chain/a")), "a");
       EXPECT_EQ(t.Count("chain/c"), 1);
       EXPECT_EQ(t.Count("chain/b"), 1);
       EXPECT_EQ(t.res_->GetRecordedDependencies("chain/b"), nullptr);
       t.res_->Unload("chain/a");
       EXPECT_TRUE(t.res_->GetLoadedAssetBundles().empty());
     }},
    {"AsyncOpenFailureAnswersEveryRequestWithNone",
     [](ResourceEdgeCase& t) {
       t.res_->LoadAsync<TextAsset>("listed/missing", t.Answer("1"));
       t.res_->LoadAsync<TextAsset>("listed/missing", t.Answer("2"));
       t.Settle();
       EXPECT_EQ(t.answers_, (Lines{"1=none", "2=none"}));
       EXPECT_EQ(t.log_.Count("OnLoadAsset--->>>listed/missing"), 1);
       EXPECT_EQ(t.Count("listed/missing"), -1);
       EXPECT_EQ(t.res_->PendingRequestCount("listed/missing"), 0u);
     }},
    {"CorruptBundleFailsWithALogLineNamingTheFile",
     [](ResourceEdgeCase& t) {
       const std::string path = (t.root_ / "corrupt").string();
       EXPECT_FALSE(t.res_->Load("corrupt"));
       EXPECT_TRUE(t.log_.Contains("cannot open " + path));
       EXPECT_TRUE(t.log_.Contains("Cannot find assetbundle:corrupt"));
       EXPECT_EQ(t.Count("corrupt"), 1);
       t.res_->Unload("corrupt");
       EXPECT_EQ(t.Count("corrupt"), -1);
       t.log_.Clear();
       t.res_->LoadAsync<TextAsset>("corrupt", t.Answer("1"));
       t.Settle();
       EXPECT_EQ(t.answers_, (Lines{"1=none"}));
       EXPECT_TRUE(t.log_.Contains("cannot open " + path));
       EXPECT_TRUE(t.log_.Contains("OnLoadAsset--->>>corrupt"));
     }},
    {"ManifestNamingAMissingDependencyDoesNotCrash",
     [](ResourceEdgeCase& t) {
       t.res_->LoadAsync<TextAsset>("broken/deps", t.Answer("1"));
       t.Settle();
       EXPECT_EQ(t.answers_, (Lines{"1=none"}));
       EXPECT_TRUE(t.log_.Contains("OnLoadAsset--->>>broken/deps"));
       t.res_->LoadAsync<TextAsset>("broken/deps", t.Answer("2"));
       t.Settle();
       EXPECT_EQ(t.answers_, (Lines{"1=none", "2=none"}));
       EXPECT_EQ(t.Count("broken/deps"), 1);  // reused, not counted twice
       EXPECT_EQ(t.res_->PendingRequestCount("broken/deps"), 0u);
     }},
    {"SyncLoadWithAMissingDependencyStillServesTheBundle",
     [](ResourceEdgeCase& t) {
       EXPECT_EQ(t.TextOf(t.res_->Load("broken/deps")), "y");
       EXPECT_TRUE(t.log_.Contains("Cannot find assetbundle:nowhere/ghost"));
       EXPECT_EQ(t.Count("nowhere/ghost"), 1);
       t.res_->Unload("broken/deps");
       EXPECT_TRUE(t.res_->GetLoadedAssetBundles().empty());
     }},
    {"BundleWithoutAssetsGivesNone",
     [](ResourceEdgeCase& t) {
       EXPECT_FALSE(t.res_->Load("empty"));
       EXPECT_TRUE(t.log_.Contains("[ResourceManager]资源empty找不到类型Object"));
       t.res_->LoadAsync<TextAsset>("empty", t.Answer("1"));
       t.Settle();
       EXPECT_EQ(t.answers_, (Lines{"1=none"}));
     }},
    {"RecordLeftByAFailedSyncOpenAnswersAsyncRequestsWithNone",
     [](ResourceEdgeCase& t) {
       EXPECT_FALSE(t.res_->Load("listed/missing"));
       EXPECT_TRUE(t.log_.Contains("Cannot find assetbundle:listed/missing"));
       EXPECT_EQ(t.Count("listed/missing"), 1);
       t.res_->LoadAsync<TextAsset>("listed/missing", t.Answer("1"));
       t.res_->LoadAsync<TextAsset>("listed/missing", t.Answer("2"));
       t.Settle();
       EXPECT_EQ(t.answers_, (Lines{"1=none", "2=none"}));
       EXPECT_EQ(t.res_->PendingRequestCount("listed/missing"), 0u);
       EXPECT_EQ(t.Count("listed/missing"), 1);
       t.res_->Unload("listed/missing");
       EXPECT_EQ(t.Count("listed/missing"), -1);
     }},
    {"FailedAsyncOpenReleasesItsDependenciesAndALaterLoadWorks",
     [](ResourceEdgeCase& t) {
       const auto file = t.root_ / "ui/login";
       const std::string bytes = testing_support::ReadFile(file);
       std::filesystem::remove(file);
       t.res_->LoadAsync<TextAsset>("ui/login", t.Answer("1"));
       t.Settle();
       EXPECT_EQ(t.answers_, (Lines{"1=none"}));
       EXPECT_EQ(t.Count("ui/login"), -1);
       EXPECT_EQ(t.Count("ui/common"), -1);
       EXPECT_EQ(t.res_->GetRecordedDependencies("ui/login"), nullptr);
       testing_support::WriteFile(file, bytes);
       t.res_->LoadAsync<TextAsset>("ui/login", t.Answer("2"));
       t.Settle();
       EXPECT_EQ(t.answers_, (Lines{"1=none", "2=login"}));
       EXPECT_EQ(t.Count("ui/common"), 1);
       t.res_->Unload("ui/login");
       EXPECT_TRUE(t.res_->GetLoadedAssetBundles().empty());
     }},
    {"RecordWhoseDependencyWasUnloadedIsReusedByTheNextAsyncLoad",
     [](ResourceEdgeCase& t) {
       ASSERT_TRUE(t.res_->Load("ui/login"));
       t.res_->Unload("ui/common");
       t.res_->LoadAsync<TextAsset>("ui/login", t.Answer("1"));
       t.Settle();
       EXPECT_EQ(t.answers_, (Lines{"1=login"}));
       EXPECT_EQ(t.Count("ui/login"), 1);
       EXPECT_EQ(t.Count("ui/common"), 1);
       t.res_->Unload("ui/login");
       EXPECT_TRUE(t.res_->GetLoadedAssetBundles().empty());
     }},
    {"DeactivationAnswersPendingRequestsAndLoadsGoOnAfterwards",
     [](ResourceEdgeCase& t) {
       t.res_->LoadAsync<TextAsset>("ui/common", t.Answer("1"));
       t.res_->LoadAsync<TextAsset>("chain/a", t.Answer("2"));
       t.E().Step();
       t.go_->SetActive(false);
       EXPECT_EQ(Sorted(t.answers_), Sorted(Lines{"1=none", "2=none"}));
       t.res_->LoadAsync<TextAsset>("ui/common", t.Answer("3"));
       EXPECT_EQ(Sorted(t.answers_), Sorted(Lines{"1=none", "2=none", "3=none"}));
       EXPECT_EQ(t.res_->PendingRequestCount("ui/common"), 0u);
       t.go_->SetActive(true);
       t.answers_.clear();
       t.res_->LoadAsync<TextAsset>("ui/common", t.Answer("4"));
       t.res_->LoadAsync<TextAsset>("chain/a", t.Answer("5"));
       t.Settle();
       EXPECT_EQ(Sorted(t.answers_), Sorted(Lines{"4=common-a", "5=a"}));
       EXPECT_EQ(t.Count("chain/c"), 2);
       t.res_->Unload("chain/a");
       t.res_->Unload("ui/common");
       EXPECT_TRUE(t.res_->GetLoadedAssetBundles().empty());
     }},
    {"DestroyingTheManagerAnswersPendingRequests",
     [](ResourceEdgeCase& t) {
       t.res_->LoadAsync<TextAsset>("chain/a", t.Answer("1"));
       t.E().Step();
       t.res_->Destroy();
       t.res_->LoadAsync<TextAsset>("chain/a", t.Answer("2"));  // joins the pending list
       t.E().Step();
       EXPECT_EQ(t.answers_, (Lines{"1=none", "2=none"}));
       t.res_->LoadAsync<TextAsset>("ui/common", t.Answer("3"));
       EXPECT_EQ(t.answers_, (Lines{"1=none", "2=none", "3=none"}));
       EXPECT_EQ(t.res_->PendingRequestCount("chain/a"), 0u);
     }},
    {"FailingCallbackDoesNotStopTheQueue",
     [](ResourceEdgeCase& t) {
       t.res_->LoadAsync<TextAsset>("ui/common", [](Ptr<TextAsset>) { throw std::runtime_error("boom"); });
       t.res_->LoadAsync<TextAsset>("ui/common", t.Answer("2"));
       t.Settle();
       EXPECT_EQ(t.answers_, (Lines{"2=common-a"}));
       EXPECT_TRUE(t.log_.Contains("boom"));
       EXPECT_EQ(t.res_->PendingRequestCount("ui/common"), 0u);
     }},
    {"TypedLoadOfAnotherTypeAnswersNone",
     [](ResourceEdgeCase& t) {
       Ptr<engine::Texture2D> pic, notPic;
       bool answered = false;
       t.res_->LoadAsync<engine::Texture2D>("media/pic", "pic.png", [&](Ptr<engine::Texture2D> p) { pic = p; });
       t.res_->LoadAsync<engine::Texture2D>("media/pic", "note.txt", [&](Ptr<engine::Texture2D> p) {
         notPic = p, answered = true;
       });
       t.res_->LoadAsync<TextAsset>("media/pic", t.Answer("first"));
       t.Settle();
       ASSERT_TRUE(pic);
       EXPECT_EQ(pic->width, 8);
       EXPECT_TRUE(answered);
       EXPECT_FALSE(notPic);
       EXPECT_EQ(t.answers_, (Lines{"first=note"}));
     }},
    {"SpriteAtlasRequestIsAnsweredWhileEnabled",
     [](ResourceEdgeCase& t) {
       Ptr<engine::SpriteAtlas> atlas;
       int replies = 0;
       auto reply = [&](const Ptr<engine::SpriteAtlas>& a) { atlas = a, ++replies; };
       EXPECT_TRUE(engine::SpriteAtlasManager::RequestAtlas("Icons", reply));
       EXPECT_EQ(replies, 1);
       ASSERT_TRUE(atlas);
       EXPECT_EQ(atlas->spriteCount(), 2);
       EXPECT_TRUE(atlas->GetSprite("moon"));
       EXPECT_TRUE(t.log_.Contains("=====RequestAtlas======Icons"));
       EXPECT_EQ(t.Count("spriteatlas/icons"), 1);
       EXPECT_TRUE(engine::SpriteAtlasManager::RequestAtlas("nothing", reply));
       EXPECT_EQ(replies, 2);
       EXPECT_FALSE(atlas);
       t.res_->set_enabled(false);
       EXPECT_FALSE(engine::SpriteAtlasManager::RequestAtlas("Icons", reply));
       EXPECT_EQ(replies, 2);
     }},
};

TEST_P(ResourceEdgeCase, Holds) { GetParam().run(*this); }

INSTANTIATE_TEST_SUITE_P(Resources, ResourceEdgeCase, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

}  // namespace
