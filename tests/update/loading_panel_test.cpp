// The loading panel: its parts and texts, the status and progress messages, the per-file fill with its
// threshold, flavour texts and stall animation, the restart prompt, the end of the update and the close.
#include <filesystem>

#include "UpdateFixture.h"
#include "framework/Controller.h"
#include "sdk/SDKManager.h"
#include "services/Lua_TimerManager.h"

using namespace AppFramework;
using update_test::MissingPanelTest;
using update_test::UpdateTest;

namespace {

using LoadingPanelTest = UpdateTest;

TEST_F(LoadingPanelTest, BuildsThePanelUnderTheParentWithItsTexts) {
  auto view = AddView();
  ASSERT_TRUE(view->loadingT);
  EXPECT_EQ(view->loadingT->parent(), canvas);
  EXPECT_EQ(view->loadingT->name(), "Lua_DataLoadPanel");
  EXPECT_EQ(view->loadingT->localScale, engine::Vec3::One());
  EXPECT_EQ(view->loadingT->localPosition, engine::Vec3{});
  // Anchors from (0,0) to (1,1) with zero size delta and offset stretch the panel over its whole
  // parent, whatever the parent's size.
  auto rect = view->loadingT->GetComponent<engine::RectTransform>();
  ASSERT_TRUE(rect);
  EXPECT_EQ(rect->anchorMin, (engine::Vec2{0, 0}));
  EXPECT_EQ(rect->anchorMax, (engine::Vec2{1, 1}));
  EXPECT_EQ(rect->sizeDelta, (engine::Vec2{0, 0}));
  EXPECT_EQ(rect->anchoredPosition, (engine::Vec2{0, 0}));

  ASSERT_TRUE(view->m_dataDescT && view->tipTf && view->tipContentTx && view->sureTx && view->cancelTx &&
              view->sureBtn && view->cancelBtn && view->barSlider && view->fakeFill && view->downDesc);
  EXPECT_EQ(view->m_dataDescT->text, "Check for Updates");
  EXPECT_EQ(view->tipContentTx->text, "Network is unstable. Restart the game?");
  EXPECT_EQ(view->sureTx->text, "Confirm");
  EXPECT_EQ(view->cancelTx->text, "Cancel");
  EXPECT_FALSE(view->tipTf->activeSelf());  // the prompt starts hidden
  EXPECT_FALSE(view->fakeFill->gameObject()->activeSelf());
  // No language table is set here, so the list holds just the one built-in text.
  EXPECT_EQ(view->fakeStrs, (std::vector<std::string>{"Prepare the hero's meal"}));
}

TEST_F(LoadingPanelTest, TextsComeFromTheLanguageTable) {
  UseTable({{"UpdateCheckVersion1", "检查更新"}, {"BtnSure", "确定"}, {"BtnCancel", "取消"}, {"NetTip", "网络不稳定"}});
  auto view = AddView();
  EXPECT_EQ(view->m_dataDescT->text, "检查更新");
  EXPECT_EQ(view->sureTx->text, "确定");
  EXPECT_EQ(view->cancelTx->text, "取消");
  EXPECT_EQ(view->tipContentTx->text, "网络不稳定");
}

// A name registered twice for the same view would make each message run twice, so the count must
// be exactly 1, not just above 0.
TEST_F(LoadingPanelTest, SubscribesOncePerName) {
  auto view = AddView();
  for (const char* name : {"UpdateMessage", "UpdateExtract", "UpdateDownload", "UpdateProgress", "UpdateMiniProgress",
                           "UpdateEnd", "UpdateTip", "StartLuaEnd", "UpdateIsLoadSAsset"}) {
    int n = 0;
    // The comparison adds 1 for an entry that is this very view. The cast to IView* is needed
    // because the list holds interface pointers.
    for (auto& v : Controller::Instance().ViewsOf(name)) n += v.get() == static_cast<IView*>(view.get());
    EXPECT_EQ(n, 1) << name;
  }
}

TEST_F(LoadingPanelTest, FlavourTextsSplitAtBothSemicolons) {
  struct Case {
    std::string text;
    std::vector<std::string> pieces;
  };
  // EF BC 9B is the full-width semicolon in UTF-8. The literals are cut right after it because C
  // and D are hex digits and would otherwise be read as part of the \x9B escape. Empty pieces are
  // kept: two separators in a row give "" between them, and one at either end gives "" there.
  const Case cases[] = {
      {"Cook;Sharpen\xEF\xBC\x9B" "Draw", {"Cook", "Sharpen", "Draw"}},
      {"Cook;;Draw", {"Cook", "", "Draw"}},
      {"\xEF\xBC\x9B" "Cook;", {"", "Cook", ""}},
      {"Cook", {"Cook"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    UseTable({});
    update_test::LanguageTable()["FakeDownloadDesc"] = c.text;
    auto view = AddView();
    EXPECT_EQ(view->fakeStrs, c.pieces);
    // The view and its panel are destroyed separately. The view is still dereferenced after its
    // own Destroy, so this order relies on the object staying alive until the frame step below.
    view->Destroy();
    view->loadingT->Destroy();
    E().Step();
  }
}

TEST_F(LoadingPanelTest, StatusMessagesKeepAndShowTheText) {
  auto view = AddView();
  for (const char* name : {"UpdateMessage", "UpdateExtract", "UpdateDownload"}) {
    std::string text = std::string(name) + " text";
    Send(name, text);
    EXPECT_EQ(view->message, text);
    EXPECT_EQ(view->m_dataDescT->text, text);
  }
  // Progress goes to the slider as it is, with no threshold, unlike the per-file progress.
  Send("UpdateProgress", 0.25f);
  EXPECT_FLOAT_EQ(view->barSlider->value(), 0.25f);
}

// Small changes of the per-file progress are not shown; the first value always is.
TEST_F(LoadingPanelTest, PerFileProgressThreshold) {
  auto view = AddView();
  struct Step {
    float p;
    bool shown;
  };
  // Measured from the last shown value, the changes after 0.5 are 0.005 (hidden), 0.02 (shown),
  // 0.009 (hidden) and -0.095 (shown), so a drop counts as much as a rise.
  const Step steps[] = {{0.f, true}, {0.5f, true}, {0.505f, false}, {0.52f, true}, {0.529f, false}, {0.425f, true}};
  // Placeholders until the first step, which is a shown one and replaces both. After a hidden step
  // they still hold the last shown fill and text, which must not have changed.
  float fill = -1;
  std::string text;
  for (auto& s : steps) {
    SCOPED_TRACE(s.p);
    Send("UpdateMiniProgress", s.p);
    EXPECT_TRUE(view->fakeFill->gameObject()->activeSelf());
    if (s.shown) {
      fill = s.p;
      char want[32];
      std::snprintf(want, sizeof want, " (%.2f%%)", s.p * 100.0);
      text = want;
      EXPECT_FLOAT_EQ(view->lastProgress, s.p);
    }
    EXPECT_FLOAT_EQ(view->fakeFill->fillAmount(), fill);
    const std::string& shown = view->downDesc->text;
    // Must come before the substr below: with a shorter text the unsigned subtraction would wrap
    // and substr would throw. Just the end is compared, since a flavour text may stand before the
    // percentage.
    ASSERT_GE(shown.size(), text.size());
    EXPECT_EQ(shown.substr(shown.size() - text.size()), text);
  }
  EXPECT_TRUE(view->downDesc->text.ends_with(" (42.50%)"));
}

TEST_F(LoadingPanelTest, FlavourTextChangesAtMostEveryThreeSeconds) {
  UseTable({{"FakeDownloadDesc", "Cook;Sharpen;Draw"}});
  auto view = AddView();
  Send("UpdateMiniProgress", 0.1f);
  EXPECT_EQ(view->lastFakeStr, "");  // less than 3 s since the start: nothing picked yet
  EXPECT_EQ(view->downDesc->text, " (10.00%)");

  // Progress every half second for ten seconds: a new pick at most every 3 s.
  std::vector<float> picks;
  float p = 0.1f;
  while (E().time() < 10.0) {
    E().RunFor(0.5);
    // A rise of 0.05 is more than the 0.02 that the threshold test finds shown, so each message
    // refreshes the text.
    p += 0.05f;
    Send("UpdateMiniProgress", p);
    // Collects each new value of lastGetFakeTime once. The time is watched rather than the text,
    // because two picks in a row may give the same text.
    if (picks.empty() || view->lastGetFakeTime != picks.back()) picks.push_back(view->lastGetFakeTime);
    const std::string& s = view->lastFakeStr;
    EXPECT_TRUE(s == "Cook" || s == "Sharpen" || s == "Draw" || (s.empty() && E().time() < 3.0)) << s;
    EXPECT_TRUE(view->downDesc->text.starts_with(s + " (")) << view->downDesc->text;
  }
  ASSERT_EQ(picks.size(), 4u);  // 0 (none yet), then about 3, 6 and 9 s
  EXPECT_EQ(picks[0], 0.f);
  for (size_t i = 1; i < picks.size(); ++i) {
    EXPECT_GE(picks[i] - picks[i - 1], 3.f - 1e-4f);
    // A pick happens when progress arrives, and that is every half second, so it can come up to
    // 0.5 s after the 3 s have passed.
    EXPECT_LT(picks[i] - picks[i - 1], 3.5f);
  }
}

// Without per-file progress for more than a second the fill keeps moving and wraps after 1.
TEST_F(LoadingPanelTest, StallFillAdvancesAndWraps) {
  auto view = AddView();
  E().RunFor(0.5);
  // Starting at 0.9 brings the wrap early. The fill gains 1 to 3 frame times per frame, so the
  // missing 0.1 takes at most about 0.1 s of the 1.5 s of stall watched here.
  Send("UpdateMiniProgress", 0.9f);
  const double t0 = E().time();

  int stallFrames = 0;
  bool wrapped = false;
  float before = view->fakeFill->fillAmount();
  while (E().time() < t0 + 2.5) {
    // The stall writes one log line per frame, so comparing the count before and after a single
    // step tells whether that frame was a stalled one.
    int logged = log_.Count("1秒未下载");
    E().Step();
    const double since = E().time() - t0;
    const bool stalled = log_.Count("1秒未下载") > logged;
    // The two checks leave a gap of 1 ms on either side of the one-second mark, where rounding
    // decides whether the frame counts as stalled.
    if (since < 1.0 - 1e-3) {
      EXPECT_FALSE(stalled) << since;
    }
    if (since > 1.0 + 1e-3) {
      EXPECT_TRUE(stalled) << since;
    }
    float now = view->fakeFill->fillAmount();
    if (!stalled) {
      EXPECT_EQ(now, before);
      continue;
    }
    ++stallFrames;
    EXPECT_EQ(log_.Count("1秒未下载"), logged + 1);
    // A smaller fill can only mean the wrap, and then it must be exactly 0: the part beyond 1 is
    // not carried over.
    if (now < before) {
      EXPECT_EQ(now, 0.f);  // passing 1 restarts at 0
      wrapped = true;
    } else {
      float step = now - before;
      EXPECT_GE(step, static_cast<float>(Step()) - 1e-4f);
      EXPECT_LE(step, static_cast<float>(3 * Step()) + 1e-4f);
    }
    char want[32];
    std::snprintf(want, sizeof want, " (%.2f%%)", now * 100.0);
    EXPECT_TRUE(view->downDesc->text.ends_with(want)) << view->downDesc->text;
    before = now;
  }
  EXPECT_TRUE(wrapped);
  EXPECT_GT(stallFrames, 10);

  // New progress ends the stall.
  Send("UpdateMiniProgress", 0.2f);
  int logged = log_.Count("1秒未下载");
  // Half a second is under the one-second limit, so neither the fill nor the log may move after
  // the new progress.
  E().RunFor(0.5);
  EXPECT_FLOAT_EQ(view->fakeFill->fillAmount(), 0.2f);
  EXPECT_EQ(log_.Count("1秒未下载"), logged);
}

// The fill stays hidden until the first per-file progress, so three seconds without any must not
// count as a stall.
TEST_F(LoadingPanelTest, NoStallWhileTheFillIsHidden) {
  auto view = AddView();
  E().RunFor(3.0);
  EXPECT_EQ(log_.Count("1秒未下载"), 0);
}

TEST_F(LoadingPanelTest, RestartPromptAndItsButtons) {
  GameSettingsAsset::Get().DebugMode = true;
  auto sdk = AppFacade::Instance().AddManager<SDKManager>();
  auto view = AddView();
  E().Step();
  sdk_test::ActivityRecorder activity;

  Send("UpdateTip");
  EXPECT_TRUE(view->tipTf->activeSelf());
  Send("UpdateTip");  // already shown: nothing changes
  EXPECT_TRUE(view->tipTf->activeSelf());

  view->sureBtn->Click();
  // Confirm hands the restart to the Android activity, with no arguments, and leaves the prompt
  // open.
  EXPECT_EQ(activity.Calls(), (std::vector<sdk_test::Call>{{"restartGame", {}}}));
  EXPECT_TRUE(view->tipTf->activeSelf());

  // Cancel restarts the stall timer and hides the prompt.
  E().RunFor(2.0);
  view->cancelBtn->Click();
  EXPECT_FLOAT_EQ(Lua_GameManager::downNormalTime, static_cast<float>(E().time()));
  EXPECT_FALSE(view->tipTf->activeSelf());
  Send("UpdateTip");
  EXPECT_TRUE(view->tipTf->activeSelf());
}

TEST_F(LoadingPanelTest, IsLoadSAssetShowsOrHidesTheBarAndStatus) {
  auto view = AddView();
  // Going true, false, true checks both directions of the switch, not just the first change from
  // the initial state.
  for (bool fromPackage : {true, false, true}) {
    ResourceManager::SetIsLoadSAssets(fromPackage);
    Send("UpdateIsLoadSAsset");
    EXPECT_EQ(view->barSlider->gameObject()->activeSelf(), !fromPackage);
    EXPECT_EQ(view->m_dataDescT->gameObject()->activeSelf(), !fromPackage);
  }
}

// After "UpdateEnd" the bar pulses every frame end and half a second later the scripts' framework starts.
TEST_F(LoadingPanelTest, UpdateEndPulsesAndStartsTheScripts) {
  auto timer = AppFacade::Instance().AddManager<Lua_TimerManager>();
  AppFacade::Instance().AddManager<Lua_GameManager>();
  auto view = AddView();
  Send("UpdateMiniProgress", 0.4f);
  ASSERT_TRUE(view->fakeFill->gameObject()->activeSelf());

  std::vector<float> bar;
  // The hook is added before "UpdateEnd" is sent, so the first sample is the pulse's first value.
  E().AddFrameHook(engine::FramePhase::EndOfFrame, [&] { bar.push_back(view->barSlider->value()); });
  Send("UpdateEnd");
  EXPECT_FALSE(view->fakeFill->gameObject()->activeSelf());

  const double sent = E().time();
  double startedAt = -1;
  while (E().time() < sent + 2.2) {
    E().Step();
    // Keeps the time of the first frame in which the start call was seen; the count after the loop
    // shows it was not repeated.
    if (startedAt < 0 && recorder->Count("gameStartUpChildFrameWork") > 0) startedAt = E().time();
  }
  ASSERT_GE(bar.size(), 62u);
  // The bar climbs in 30 steps and starts over: sample 0 is 1/30, sample 29 is 1 and sample 30 is
  // 1/30 again. 62 samples cover two full pulses and the start of a third.
  for (size_t i = 0; i < 62; ++i) EXPECT_FLOAT_EQ(bar[i], static_cast<float>(i % 30 + 1) / 30.f) << i;

  EXPECT_NEAR(startedAt - sent, 0.5, Step() + 1e-6);
  EXPECT_EQ(recorder->Count("gameStartUpChildFrameWork"), 1);
  EXPECT_FALSE(AppFacade::Instance().GetManager<Lua_TimerManager>());
  EXPECT_FALSE(timer);  // destroyed with the frame
}

// "StartLuaEnd": at the end of the frame step 6 is reported and the panel goes away.
TEST_F(LoadingPanelTest, StartLuaEndReportsStepSixAndCloses) {
  UseLumoraSDK();
  auto view = AddView();
  E().Step();
  ASSERT_TRUE(adapters->last);
  // A separate pointer to the panel, because the view is gone by the time the panel is checked.
  auto panel = view->loadingT;

  // Sent during a frame, as the Lua host sends it: the report waits for the end of that frame.
  size_t eventsRightAfterMessage = 0;
  // The hook runs in each frame, so its own flag limits it to one message. The events are counted
  // right after sending, when just the start step may have been reported.
  E().AddFrameHook(engine::FramePhase::AfterUpdate, [&, sent = false]() mutable {
    if (sent) return;
    sent = true;
    AppFacade::Instance().SendMessageCommand("StartLuaEnd");
    eventsRightAfterMessage = adapters->last->Named("SDKAdjustEvent").size();
  });
  E().Step();
  EXPECT_EQ(eventsRightAfterMessage, 1u);
  auto events = adapters->last->Named("SDKAdjustEvent");
  ASSERT_EQ(events.size(), 2u);  // step 2 when the SDK manager started, then step 6
  EXPECT_EQ(events[1].args[0], SDKManager::StartStepRecord(TDStartGameStep::LoadResOk));
  EXPECT_TRUE(log_.Contains("CloseLoadUI"));
  EXPECT_FALSE(view);
  EXPECT_FALSE(panel);
}

// Without the built-in panel the view has no parts: messages only keep the status text, the update's
// end still starts the scripts, and the close only reports the step.
TEST_F(MissingPanelTest, ViewWorksWithoutParts) {
  UseLumoraSDK();
  AppFacade::Instance().AddManager<Lua_GameManager>();
  auto view = AddView();
  E().Step();
  EXPECT_FALSE(view->loadingT);
  EXPECT_FALSE(view->m_dataDescT);
  EXPECT_FALSE(view->barSlider);
  EXPECT_FALSE(view->fakeFill);

  Send("UpdateMessage", std::string("Check for Updates"));
  EXPECT_EQ(view->message, "Check for Updates");
  Send("UpdateProgress", 0.5f);
  Send("UpdateMiniProgress", 0.5f);
  Send("UpdateTip");
  Send("UpdateIsLoadSAsset");
  // The per-file progress above must return before it records anything, so the value is still -1.
  EXPECT_FLOAT_EQ(view->lastProgress, -1.f);

  Send("UpdateEnd");
  // 0.6 s is just past the half-second delay before the scripts start.
  E().RunFor(0.6);
  EXPECT_EQ(recorder->Count("gameStartUpChildFrameWork"), 1);

  Send("StartLuaEnd");
  E().Step();
  EXPECT_EQ(adapters->last->Named("SDKAdjustEvent").size(), 2u);
  EXPECT_FALSE(log_.Contains("CloseLoadUI"));
  EXPECT_TRUE(view);  // nothing to close
}

}  // namespace
