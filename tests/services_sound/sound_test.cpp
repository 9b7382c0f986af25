// Music switches with fades, the hero channel, pooled effects and the clip cache, on the engine's
// simulated clock over real audio bundles.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BundleTestData.h"
#include "ResourceTestSupport.h"
#include "framework/AppFacade.h"
#include "platform/engine/SettingsStore.h"
#include "platform/lua/Binder.h"
#include "platform/lua/State.h"
#include "services/Lua_SoundManager.h"
#include "services/ResourceManager.h"
#include "support/EngineFixture.h"

using AppFramework::Lua_SoundManager;
using AppFramework::ResourceManager;
using engine::AssetType;
using engine::Ptr;

namespace {

// A mono clip of this many seconds at 1000 frames per second.
std::string Wav(double seconds, int seed) {
  return bundle_test::MakeWav16(1, 1000, bundle_test::TestSamples(static_cast<int>(seconds * 1000), seed));
}

res_test::BundleSpec Audio(const std::string& name, double seconds, int seed) {
  return {name, {{name.substr(name.rfind('/') + 1) + ".wav", AssetType::AudioClip, Wav(seconds, seed)}}, {}, {}};
}

class SoundTest : public testing_support::EngineTest {
 protected:
  void Configure(engine::EngineOptions& o) override { o.device.streamingAssetsPath = (tmp_ / "pkg").string(); }
  void SetUp() override {
    AppFramework::AppFacade::ResetForTests();
    EngineTest::SetUp();
    ResourceManager::SetIsLoadSAssets(true);
    res_test::WriteRelease(tmp_ / "pkg", {Audio("audio/music/bgm1", 3, 1), Audio("audio/music/bgm2", 3, 2),
                                          Audio("audio/music/bgm3", 3, 3), Audio("audio/hero/aria", 1, 4),
                                          Audio("audio/sound/click", 0.5, 5), Audio("audio/sound/boom", 2, 6),
                                          {"audio/sound/notaudio", {{"a.txt", AssetType::TextAsset, "x"}}, {}, {}}});
    listener_ = engine::GameObject::Create("Group_AudioListener");
    engine::GameObject::Create("GameManager");
    auto& facade = AppFramework::AppFacade::Instance();
    res_ = facade.AddManager<ResourceManager>();
    res_->Initialize("StreamingAssets");
    ASSERT_TRUE(res_->manifest());
    snd_ = facade.AddManager<Lua_SoundManager>();
    ASSERT_TRUE(snd_);
  }
  void TearDown() override {
    engine_.reset();
    AppFramework::AppFacade::ResetForTests();
    Lua_SoundManager::Instance = {};
    ResourceManager::SetIsLoadSAssets(false);
    ResourceManager::SetBaseDownloadingURL("");
  }
  // Bundle answers come in a later frame; fades take 0.4 s each.
  void Settle() { E().RunFrames(5); }
  void RunSwitch() { E().RunFor(1.0); }
  Ptr<engine::AudioSource> Music() { return snd_->MusicSource(); }
  std::string MusicName() { return Music()->clip ? Music()->clip->name() : "<none>"; }
  Ptr<engine::AudioClip> Cached(const std::string& name) {
    auto it = snd_->ClipCache().find(name);
    return it == snd_->ClipCache().end() ? Ptr<engine::AudioClip>() : it->second;
  }
  int Loads(const std::string& bundle) { return log_.Count(bundle); }

  Ptr<engine::GameObject> listener_;
  Ptr<ResourceManager> res_;
  Ptr<Lua_SoundManager> snd_;
};

}  // namespace

TEST_F(SoundTest, CreationPutsALoopingMusicSourceOnTheListener) {
  EXPECT_EQ(Lua_SoundManager::Instance, snd_);
  ASSERT_TRUE(Music());
  EXPECT_EQ(Music()->gameObject(), listener_);
  EXPECT_TRUE(Music()->loop);
  EXPECT_FLOAT_EQ(Music()->volume(), 1.f);  // the engine's default until a fade or MusicVolume
  EXPECT_FLOAT_EQ(snd_->MusicVolume(), 0.5f);
  EXPECT_FLOAT_EQ(snd_->SoundVolume, 0.5f);
}

TEST_F(SoundTest, EmptyNameOnAFreshManagerDoesNothing) {
  snd_->PlayMusic("");
  RunSwitch();
  EXPECT_FALSE(log_.Contains("------ClearSound------"));
  EXPECT_FALSE(Music()->clip);
  EXPECT_FALSE(Music()->isPlaying());
  EXPECT_FLOAT_EQ(Music()->volume(), 1.f);
}

TEST_F(SoundTest, ASwitchFadesOutUnloadsAndFadesIn) {
  snd_->PlayMusic("bgm1");
  EXPECT_EQ(snd_->CurrentMusic(), "bgm1");  // set before the clip arrives
  RunSwitch();
  ASSERT_EQ(MusicName(), "bgm1.wav");
  EXPECT_TRUE(Music()->isPlaying());
  EXPECT_FLOAT_EQ(Music()->volume(), 0.5f);
  auto first = Music()->clip;
  auto record = res_->GetLoadedAssetBundle("audio/music/bgm1");
  EXPECT_TRUE(record == nullptr || record->m_ReferencedCount == 0);  // its reference given back

  snd_->PlayMusic("bgm2");
  std::vector<float> volumes;
  std::vector<std::string> clips;
  double fadeOutEnd = -1, start = E().time();
  for (int i = 0; i < 40; ++i) {
    E().Step();
    volumes.push_back(Music()->volume());
    clips.push_back(MusicName());
    if (fadeOutEnd < 0 && MusicName() == "bgm2.wav") fadeOutEnd = E().time() - start;
  }
  // Down to 0 on the old clip, which is then unloaded, and up to 0.5 on the new one.
  size_t lowest = std::min_element(volumes.begin(), volumes.end()) - volumes.begin();
  EXPECT_LT(volumes[lowest], 0.05f);  // 0, then the fade-in's first step in the same frame
  for (size_t i = 1; i <= lowest; ++i) EXPECT_LE(volumes[i], volumes[i - 1]);
  for (size_t i = lowest + 1; i < volumes.size(); ++i) EXPECT_GE(volumes[i], volumes[i - 1]);
  EXPECT_FLOAT_EQ(volumes.back(), 0.5f);
  EXPECT_NEAR(fadeOutEnd, 0.4 + 2.0 / 30, 0.1);  // the answer's frame, then 0.4 s of fade
  EXPECT_FALSE(first);                          // the old clip was unloaded
  EXPECT_TRUE(Music()->isPlaying());
  EXPECT_TRUE(Music()->loop);
}

TEST_F(SoundTest, TheSameNameTwiceDoesNothing) {
  snd_->PlayMusic("bgm1");
  RunSwitch();
  auto clip = Music()->clip;
  log_.Clear();
  snd_->PlayMusic("bgm1");
  RunSwitch();
  EXPECT_FALSE(log_.Contains("ClearSound"));
  EXPECT_EQ(Music()->clip, clip);
  EXPECT_TRUE(clip);
}

TEST_F(SoundTest, OverlappingSwitchesBothEnd) {
  snd_->PlayMusic("bgm1");
  RunSwitch();
  snd_->PlayMusic("bgm2");
  E().RunFrames(4);  // the first switch is fading out
  snd_->PlayMusic("bgm3");
  RunSwitch();
  EXPECT_EQ(MusicName(), "bgm3.wav");
  EXPECT_TRUE(Music()->isPlaying());
  EXPECT_FLOAT_EQ(Music()->volume(), 0.5f);
  // Nothing still writes the volume.
  snd_->SetMusicVolume(0.25f);
  E().RunFrames(20);
  EXPECT_FLOAT_EQ(Music()->volume(), 0.25f);
}

TEST_F(SoundTest, AMissingMusicBundleFadesIntoSilence) {
  snd_->PlayMusic("bgm1");
  RunSwitch();
  snd_->PlayMusic("nothing");
  RunSwitch();
  EXPECT_FALSE(Music()->clip);
  EXPECT_FALSE(Music()->isPlaying());
  EXPECT_EQ(snd_->CurrentMusic(), "nothing");
  log_.Clear();
  snd_->PlayMusic("nothing");
  E().RunFrames(3);
  EXPECT_FALSE(log_.Contains("ClearSound"));
}

TEST_F(SoundTest, FadesFollowScaledTimeAndEndWhenTheTimeIsUp) {
  snd_->PlayMusic("bgm1");
  RunSwitch();
  E().set_timeScale(0);
  snd_->PlayMusic("bgm2");
  E().RunFor(2.0);
  EXPECT_EQ(MusicName(), "bgm1.wav");  // no progress at time scale 0
  EXPECT_FLOAT_EQ(Music()->volume(), 0.5f);
  E().set_timeScale(1);
  RunSwitch();
  EXPECT_EQ(MusicName(), "bgm2.wav");

  // A target the source clamps is never read back; the fade ends at its time all the same.
  snd_->SetMusicVolume(1.5f);
  auto clip = Music()->clip;
  auto routine = snd_->StartCoroutine(snd_->_IEPlayMusic(clip));
  E().RunFor(1.0);
  EXPECT_TRUE(routine.IsDone());
  EXPECT_FLOAT_EQ(Music()->volume(), 1.f);
}

TEST_F(SoundTest, MusicVolumeAppliesAtOnceAndTheFadeInAimsAtItsValueThen) {
  snd_->SetMusicVolume(0.8f);
  EXPECT_FLOAT_EQ(Music()->volume(), 0.8f);
  snd_->PlayMusic("bgm1");
  E().RunFrames(3);
  snd_->SetMusicVolume(0.9f);  // overridden by the fade's next step
  E().Step();
  EXPECT_LT(Music()->volume(), 0.9f);
  ASSERT_TRUE(E().RunUntil([&] { return Music()->clip.Alive(); }, 2.0));  // the fade-in has begun
  snd_->SetMusicVolume(0.3f);
  RunSwitch();
  EXPECT_FLOAT_EQ(Music()->volume(), 0.9f);
}

TEST_F(SoundTest, HeroLinesAreCachedEmptyAnswersIncluded) {
  snd_->SoundVolume = 0.7f;
  snd_->PlayHeroSound("aria");
  Settle();
  auto hero = snd_->HeroSource();
  ASSERT_TRUE(hero);
  EXPECT_EQ(hero->gameObject(), listener_);
  EXPECT_EQ(hero->clip, Cached("aria"));
  EXPECT_TRUE(hero->isPlaying());
  EXPECT_FLOAT_EQ(hero->volume(), 0.7f);
  snd_->SoundVolume = 0.2f;  // a line already playing keeps its volume
  EXPECT_FLOAT_EQ(hero->volume(), 0.7f);

  E().RunFor(0.5);
  snd_->PlayHeroSound("aria");  // cached: at once, from the start
  EXPECT_LT(hero->time(), 0.01f);
  EXPECT_FLOAT_EQ(hero->volume(), 0.2f);

  const int misses = log_.Count("audio/hero/ghost");
  snd_->PlayHeroSound("ghost");
  Settle();
  ASSERT_TRUE(snd_->ClipCache().count("ghost"));
  EXPECT_FALSE(Cached("ghost"));
  EXPECT_FALSE(hero->isPlaying());  // the empty clip cut the line and plays nothing
  const int after = log_.Count("audio/hero/ghost");
  EXPECT_GT(after, misses);
  snd_->PlayHeroSound("ghost");  // the empty answer is cached: no new request
  Settle();
  EXPECT_EQ(log_.Count("audio/hero/ghost"), after);
}

TEST_F(SoundTest, EffectsTrySpareOnceAndForgetEmptyAnswers) {
  snd_->PlaySound("nope", false, std::string("click"));
  Settle();
  EXPECT_TRUE(log_.Contains("找不到音效:nope:click"));
  EXPECT_TRUE(Cached("click"));
  EXPECT_FALSE(snd_->ClipCache().count("nope"));
  ASSERT_EQ(snd_->SoundSources().size(), 1u);
  EXPECT_TRUE(snd_->SoundSources()[0]->isPlaying());

  // A spare that is missing too is not given another spare; its empty answer is cached.
  snd_->PlaySound("nope", false, std::string("gone"));
  Settle();
  EXPECT_TRUE(snd_->ClipCache().count("gone"));

  // Without a spare the empty answer is cached, then dropped by the next play, then loaded again.
  snd_->PlaySound("nope");
  Settle();
  ASSERT_TRUE(snd_->ClipCache().count("nope"));
  snd_->PlaySound("nope");
  EXPECT_TRUE(log_.Contains("音效丢失：nope"));
  EXPECT_FALSE(snd_->ClipCache().count("nope"));
  snd_->PlaySound("nope");
  Settle();
  EXPECT_TRUE(snd_->ClipCache().count("nope"));

  // A bundle whose first asset is not audio answers empty as well.
  snd_->PlaySound("notaudio");
  Settle();
  ASSERT_TRUE(snd_->ClipCache().count("notaudio"));
  EXPECT_FALSE(Cached("notaudio"));
}

TEST_F(SoundTest, ADestroyedCachedClipCountsAsEmpty) {
  snd_->PlaySound("click");
  Settle();
  auto clip = Cached("click");
  ASSERT_TRUE(clip);
  clip->Destroy();
  snd_->PlaySound("click");
  EXPECT_TRUE(log_.Contains("音效丢失：click"));
  EXPECT_FALSE(snd_->ClipCache().count("click"));
  snd_->PlaySound("click");
  Settle();
  EXPECT_TRUE(Cached("click"));
}

TEST_F(SoundTest, AClipCachedWhileItsLoadRanPlaysNothingMore) {
  snd_->PlaySound("click");
  snd_->PlaySound("click");  // both requests are under way
  Settle();
  EXPECT_TRUE(log_.Contains("已经加载过音效了click"));
  EXPECT_EQ(snd_->SoundSources().size(), 1u);
  snd_->PlayHeroSound("aria");
  snd_->PlayHeroSound("aria");
  Settle();
  EXPECT_TRUE(log_.Contains("已经加载过音效了aria"));
  EXPECT_TRUE(snd_->HeroSource()->isPlaying());
}

TEST_F(SoundTest, EffectChannelsGrowWhileBusyAndAreReused) {
  snd_->PlaySound("click");
  snd_->PlaySound("boom");
  Settle();
  snd_->PlaySound("click");  // cached; the first channel still plays
  ASSERT_EQ(snd_->SoundSources().size(), 3u);
  for (auto& s : snd_->SoundSources()) EXPECT_EQ(s->gameObject(), listener_);
  E().RunFor(0.6);  // the clicks are over, the boom goes on
  EXPECT_FALSE(snd_->SoundSources()[0]->isPlaying());
  EXPECT_TRUE(snd_->SoundSources()[1]->isPlaying());
  snd_->PlaySound("click");
  EXPECT_EQ(snd_->SoundSources().size(), 3u);
  EXPECT_TRUE(snd_->SoundSources()[0]->isPlaying());
}

TEST_F(SoundTest, EffectsKeepTheVolumeAndPitchTheyStartedWith) {
  snd_->SoundVolume = 0.6f;
  E().set_timeScale(0.5f);
  snd_->PlaySound("boom", true);
  snd_->PlaySound("click", false);
  Settle();
  auto boom = snd_->SoundSources()[0];
  auto click = snd_->SoundSources()[1];
  EXPECT_FLOAT_EQ(boom->pitch(), 0.5f);
  EXPECT_FLOAT_EQ(click->pitch(), 1.f);
  E().set_timeScale(2.f);
  snd_->SoundVolume = 0.1f;
  EXPECT_FLOAT_EQ(boom->pitch(), 0.5f);
  ASSERT_EQ(boom->oneShots().size(), 1u);
  EXPECT_FLOAT_EQ(boom->oneShots()[0].volume, 0.6f);
  // At half pitch the 2-second clip lasts 4 seconds of (unscaled) time.
  E().RunFor(3.5);
  EXPECT_TRUE(boom->isPlaying());
  E().RunFor(0.6);
  EXPECT_FALSE(boom->isPlaying());
}

TEST_F(SoundTest, StopStopsTheEffectsOfThatClipOnly) {
  snd_->PlaySound("boom");
  snd_->PlaySound("click");
  snd_->PlayHeroSound("aria");
  Settle();
  snd_->Stop("nothing cached");
  snd_->Stop("boom");
  EXPECT_FALSE(snd_->SoundSources()[0]->isPlaying());
  EXPECT_TRUE(snd_->SoundSources()[1]->isPlaying());
  EXPECT_TRUE(snd_->HeroSource()->isPlaying());
}

TEST_F(SoundTest, AChangeOfMusicClearsTheCacheUnlessTheFlagIsSet) {
  snd_->PlaySound("click");
  snd_->PlaySound("nope");
  Settle();
  auto click = Cached("click");
  log_.Clear();
  snd_->PlayMusic("bgm1");
  EXPECT_TRUE(log_.Contains("------ClearSound------"));
  EXPECT_TRUE(log_.Contains("ClearSound:click"));
  EXPECT_FALSE(log_.Contains("ClearSound:nope"));  // empty entries go without a line
  EXPECT_TRUE(snd_->ClipCache().empty());
  EXPECT_FALSE(click);

  snd_->PlaySound("click");
  Settle();
  E().prefs().SetInt("pwlotrxignoreclearsound", 1);
  log_.Clear();
  snd_->PlayMusic("bgm2");
  EXPECT_TRUE(log_.Contains("pwlotrxignoreclearsound"));
  EXPECT_FALSE(log_.Contains("ClearSound"));
  EXPECT_TRUE(Cached("click"));
  E().prefs().SetInt("pwlotrxignoreclearsound", 2);
  snd_->PlayMusic("bgm3");
  EXPECT_TRUE(log_.Contains("------ClearSound------"));
}

TEST_F(SoundTest, ScriptsReachTheManager) {
  luab::State lua;
  lua_State* L = lua.L();
  AppFramework::Register_Lua_SoundManager(L);
  ASSERT_TRUE(lua.DoString(R"(
    local m = Lua_SoundManager.Instance
    same = (m == AppFramework.Lua_SoundManager.Instance)
    m.MusicVolume = 0.75
    m.SoundVolume = 0.25
    volumes = m.MusicVolume .. "/" .. m.SoundVolume
    m:PlaySound("click")
    m:PlaySound("nope", true)
    m:PlaySound("nope2", false, "boom")
    m:PlayHeroSound("aria")
    m:PlayMusic("bgm1")
  )"));
  E().RunFor(1.0);
  ASSERT_TRUE(lua.DoString(R"(
    local m = Lua_SoundManager.Instance
    m:Stop("click")
    m:ClearSound()
    Lua_SoundManager.Instance = nil
  )"));
  lua_getglobal(L, "same");
  EXPECT_TRUE(lua_toboolean(L, -1));
  lua_getglobal(L, "volumes");
  EXPECT_STREQ(lua_tostring(L, -1), "0.75/0.25");
  lua_pop(L, 2);
  EXPECT_EQ(MusicName(), "bgm1.wav");
  EXPECT_FLOAT_EQ(Music()->volume(), 0.75f);
  EXPECT_FALSE(snd_->HeroSource()->isPlaying());  // the change of music unloaded the cached line
  EXPECT_TRUE(log_.Contains("找不到音效:nope2:boom"));
  EXPECT_TRUE(snd_->ClipCache().empty());
  EXPECT_TRUE(Lua_SoundManager::Instance.IsNull());
}

TEST(SoundWithoutListener, TheManagersObjectCarriesTheSources) {
  testing_support::TempDir tmp;
  AppFramework::AppFacade::ResetForTests();
  engine::EngineOptions o;
  o.settingsFile = (tmp / "prefs.json").string();
  engine::Engine e(o);
  engine::LogCapture log;
  auto go = engine::GameObject::Create("GameManager");
  auto snd = go->AddComponent<Lua_SoundManager>();
  EXPECT_TRUE(log.Contains("no Group_AudioListener"));
  EXPECT_EQ(snd->MusicSource()->gameObject(), go);
  snd->PlayMusic("x");  // no resource manager: the name is kept, nothing loads
  EXPECT_EQ(snd->CurrentMusic(), "x");
  Lua_SoundManager::Instance = {};
  AppFramework::AppFacade::ResetForTests();
}
