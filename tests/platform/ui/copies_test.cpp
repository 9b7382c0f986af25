// Copies keep every setting of texts and graphics, and references into the copied tree (a slider's
// fill, a scroll view's content) point into the copy; references outside it stay.
#include <gtest/gtest.h>

#include "UiScene.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/ui/Controls.h"
#include "support/EngineFixture.h"

namespace {

using namespace ui_test;

// Each test gets a fresh canvas that parents both the originals and their copies. The tests build
// a small tree with Box, change its settings, pass it to Instantiate and compare the two trees.
// The base setup runs first, so the canvas is created in the current test's engine.
class CopiesTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    canvas_ = MakeCanvas();
  }
  Ptr<engine::GameObject> canvas_;
};

TEST_F(CopiesTest, TextAndGraphicSettingsAreCopiedWhole) {
  auto original = Box(canvas_, "label", 0, 0, 200, 50, false);
  auto text = original->AddComponent<engine::Text>();
  text->text = "<color=red>hi</color> there";
  text->fontSize = 18;
  text->alignment = engine::TextAnchor::LowerRight;
  text->supportRichText = false;
  text->wrap = false;
  text->lineSpacing = 1.5f;
  text->color = {0.5f, 0.25f, 1, 0.75f};
  text->raycastTarget = false;
  // A clone is a different object from the shared default, so the checks below can tell a copied
  // material from a fallback to the default.
  auto material = engine::Graphic::DefaultMaterial()->Clone();
  material->shaderName = "UI/Glow";
  text->set_material(material);
  // This clone is separate from the text's material, so the icon's check cannot pass by picking up
  // its parent's.
  auto imageMaterial = engine::Graphic::DefaultMaterial()->Clone();
  auto image = Box(original, "icon", 0, 0, 10, 10)->GetComponent<engine::Image>();
  image->set_material(imageMaterial);

  auto copy = engine::Instantiate(original, canvas_);
  auto t = copy->GetComponent<engine::Text>();
  ASSERT_TRUE(t);
  EXPECT_EQ(t->text, text->text);
  EXPECT_EQ(t->fontSize, 18);
  EXPECT_EQ(t->alignment, engine::TextAnchor::LowerRight);
  EXPECT_FALSE(t->supportRichText);
  EXPECT_FALSE(t->wrap);
  EXPECT_FLOAT_EQ(t->lineSpacing, 1.5f);
  EXPECT_EQ(t->color, text->color);
  EXPECT_FALSE(t->raycastTarget);
  // The copy refers to the same material object as the original. Copying an object does not clone
  // its material.
  EXPECT_TRUE(t->material() == material);
  EXPECT_TRUE(copy->FindChild("icon")->GetComponent<engine::Image>()->material() == imageMaterial);
  // A graphic without a material of its own keeps the default.
  auto plain = engine::Instantiate(Box(canvas_, "plain", 0, 0, 5, 5), canvas_);
  EXPECT_TRUE(plain->GetComponent<engine::Image>()->material() == engine::Graphic::DefaultMaterial());
}

TEST_F(CopiesTest, SliderFillAndScrollContentPointIntoTheCopy) {
  auto slider = Box(canvas_, "slider", 0, 0, 200, 20, false);
  auto area = Box(slider, "Fill Area", 0, 0, 200, 20, false);
  auto fill = Box(area, "Fill", 0, 0, 200, 20);
  auto s = slider->AddComponent<engine::Slider>();
  s->fillRect = fill->GetComponent<engine::RectTransform>();
  // Setting the value moves the fill's right anchor: 0.25 becomes anchorMax.x 0.25. Doing this
  // before copying gives the original a known position to compare with later.
  s->set_value(0.25f);
  auto outside = Box(canvas_, "outside", 0, 0, 10, 10);
  auto view = Box(canvas_, "view", 0, 0, 100, 100, false);
  auto content = Box(view, "content", 0, 0, 100, 300, false);
  auto scroll = view->AddComponent<engine::ScrollRect>();
  scroll->content = content;
  scroll->horizontal = false;

  auto copy = engine::Instantiate(slider, canvas_);
  auto cs = copy->GetComponent<engine::Slider>();
  ASSERT_TRUE(cs);
  auto copiedFill = copy->FindChild("Fill Area/Fill");
  ASSERT_TRUE(copiedFill);
  EXPECT_TRUE(cs->fillRect == copiedFill->GetComponent<engine::RectTransform>());
  // Changing the copy's value shows that its reference is in use: the copied fill goes to 0.75
  // while the original fill keeps 0.25.
  cs->set_value(0.75f);
  EXPECT_FLOAT_EQ(copiedFill->GetComponent<engine::RectTransform>()->anchorMax.x, 0.75f);
  EXPECT_FLOAT_EQ(fill->GetComponent<engine::RectTransform>()->anchorMax.x, 0.25f);  // the original's stays

  auto viewCopy = engine::Instantiate(view, canvas_);
  auto cv = viewCopy->GetComponent<engine::ScrollRect>();
  ASSERT_TRUE(cv);
  // Here the reference is to a game object, whereas the slider's is to a component. Both kinds are
  // redirected into the copy.
  EXPECT_TRUE(cv->content == viewCopy->FindChild("content"));
  EXPECT_FALSE(cv->horizontal);

  // A fill outside the copied tree stays the original's.
  s->fillRect = outside->GetComponent<engine::RectTransform>();
  auto second = engine::Instantiate(slider, canvas_);
  EXPECT_TRUE(second->GetComponent<engine::Slider>()->fillRect == outside->GetComponent<engine::RectTransform>());
}

}  // namespace
