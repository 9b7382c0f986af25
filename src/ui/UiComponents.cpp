/*
 * Fills the component registry with factories that turn prefab entries into UI components.
 * RegisterUiComponentFactories calls Place for each type name, and Place stores a lambda that
 * later adds the component, passes it with the entry's JSON to a reader and returns it as a base
 * pointer. The readers share one pattern: Field gets the JSON, the key and the member's present
 * value as fallback, and its result is written back. No entry is read during registration; that
 * happens when a factory is called.
 */
#include "ui/UiComponents.h"

#include <nlohmann/json.hpp>

#include "platform/engine/PrefabFields.h"
#include "platform/engine/Resources.h"
#include "ui/CircleImage.h"
#include "ui/ClickHelper.h"
#include "ui/DebugComponents.h"
#include "ui/EventPenetrate.h"
#include "ui/HyperlinkText.h"
#include "ui/LongPressEventTrigger.h"
#include "ui/LuaEventTriggerListener.h"
#include "ui/MovieText.h"
#include "ui/MultipleLinkButton.h"
#include "ui/PartAreaClickFliter.h"
#include "ui/ScrollRectHelper.h"
#include "ui/ScrollViewLayers.h"
#include "ui/SmallComponents.h"
#include "ui/TextEffects.h"
#include "ui/UILongPressButton.h"
#include "ui/UIParticleSystem.h"
#include "ui/UIPolygon.h"

namespace AppFramework {

namespace {

using engine::Field;
using engine::FieldIn;
using nlohmann::json;

// The factory of C: adds it, then lets `read` take the entry's fields.
template <class C, class Read>
void Place(const char* type, Read read) {
  // The lambda holds its own copy of `read`, since Place has returned by the time a factory runs.
  // The component must exist before the reader can write to it, so code that runs inside
  // AddComponent sees the members' initial values, not those of the prefab entry.
  engine::ComponentRegistry::Register(type, [read](engine::GameObject& go, const json& f) {
    auto c = go.AddComponent<C>();
    read(*c, f);
    return engine::Ptr<engine::Component>(c);
  });
}

// Components whose fields are all references, script functions or state of their own.
template <class C>
void Place(const char* type) {
  // The reader passed here does nothing: the entry's JSON is ignored and the component stays as
  // AddComponent left it.
  Place<C>(type, [](C&, const json&) {});
}

// Takes the common base by reference so that both polygon types can use it. A field that belongs
// to one type only, such as thickness or ImgUvs, is read in that type's own lambda after this
// call.
void ReadPolygon(PolygonBase& c, const json& f) {
  engine::ReadPrefabFields(c, f);
  c.fill = Field(f, "fill", c.fill);
  c.sides = Field(f, "sides", c.sides);
  c.rotation = Field(f, "rotation", c.rotation);
  c.VerticesDistances = Field(f, "VerticesDistances", c.VerticesDistances);
}

}  // namespace

// Type names and field keys are data matched against prefab entries, so spellings such as
// PartAreaClickFliter, segements, m_secondsArrray and leggth are part of the format. Changing a
// string here without changing the prefabs would cut existing entries off from their component or
// field.
void RegisterUiComponentFactories() {
  // Click-through holes are cleared when the overlay is created: the scripts add them.
  Place<PartAreaClickFliter>("PartAreaClickFliter");

  // Scroll views.
  Place<ScrollRectHelper>("ScrollRectHelper");
  Place<ScrollViewLayers>("ScrollViewLayers", [](ScrollViewLayers& c, const json& f) {
    c.isHorizontal = Field(f, "isHorizontal", c.isHorizontal);
    c.shouldSendEvent = Field(f, "shouldSendEvent", c.shouldSendEvent);
  });
  Place<NestedScrollRect>("NestedScrollRect", [](NestedScrollRect& c, const json& f) {
    c.thisIsUpAndDown = Field(f, "thisIsUpAndDown", c.thisIsUpAndDown);
  });

  // Mesh graphics.
  Place<UIPolygon>("UIPolygon", [](UIPolygon& c, const json& f) {
    ReadPolygon(c, f);
    c.thickness = Field(f, "thickness", c.thickness);
  });
  Place<UIPolygonUV>("UIPolygonUV", [](UIPolygonUV& c, const json& f) {
    ReadPolygon(c, f);
    c.ImgUvs = Field(f, "ImgUvs", c.ImgUvs);
  });
  Place<CircleImage>("CircleImage", [](CircleImage& c, const json& f) {
    // The inherited graphic fields come from ReadPrefabFields; the four lines below add what
    // CircleImage itself declares for prefabs.
    engine::ReadPrefabFields(c, f);
    c.GRAY_COLOR = Field(f, "GRAY_COLOR", c.GRAY_COLOR);
    c.segements = Field(f, "segements", c.segements);
    c.showPercent = Field(f, "showPercent", c.showPercent);
    c.accurateRaycast = Field(f, "accurateRaycast", c.accurateRaycast);
  });
  Place<UIParticleSystem>("UIParticleSystem", [](UIParticleSystem& c, const json& f) {
    engine::ReadPrefabFields(c, f);
    c.fixedTime = Field(f, "fixedTime", c.fixedTime);
    c.maxParticleCount = Field(f, "maxParticleCount", c.maxParticleCount);
  });

  // Text effects and links.
  Place<Gradient>("Gradient", [](Gradient& c, const json& f) {
    // The enum passes through FieldIn as an int with the bounds 0 and 1, then is cast back. A new
    // Gradient::Type value above 1 needs the upper bound raised here as well.
    c.GradientType = static_cast<Gradient::Type>(FieldIn(f, "GradientType", static_cast<int>(c.GradientType), 0, 1));
    c.Offset = Field(f, "Offset", c.Offset);
    c.StartColor = Field(f, "StartColor", c.StartColor);
    c.EndColor = Field(f, "EndColor", c.EndColor);
  });
  Place<GradientMultiLine>("GradientMultiLine", [](GradientMultiLine& c, const json& f) {
    c.topColor = Field(f, "topColor", c.topColor);
    c.bottomColor = Field(f, "bottomColor", c.bottomColor);
  });
  Place<NoBreakSpace>("NoBreakSpace");
  Place<TextContentSizeFitter>("TextContentSizeFitter");
  Place<StaticLocalization>("StaticLocalization", [](StaticLocalization& c, const json& f) {
    c.m_key = Field(f, "m_key", c.m_key);
  });
  // Only the inherited text fields are taken from the entry; no key of HyperlinkText's own is
  // read.
  Place<HyperlinkText>("HyperlinkText", [](HyperlinkText& c, const json& f) { engine::ReadPrefabFields(c, f); });
  Place<MultipleLinkButton>("MultipleLinkButton");

  // Cut-scene subtitles.
  Place<MovieText>("MovieText", [](MovieText& c, const json& f) {
    c.m_list = Field(f, "m_list", c.m_list);
    c.m_secondsList = Field(f, "m_secondsList", c.m_secondsList);
    c.m_secondsArrray = Field(f, "m_secondsArrray", c.m_secondsArrray);
    // The member is a plain int, but its bounds are the enumerators zH_ and tW_, so they follow
    // the enum if its values are renumbered, unlike the literal bounds used for GradientType.
    c.m_local = FieldIn(f, "m_local", c.m_local, static_cast<int>(MovieText::Localizations::zH_),
                        static_cast<int>(MovieText::Localizations::tW_));
    c.leggth = Field(f, "leggth", c.leggth);
  });
  // Without a factory under its own name a prefab could not place this type, even though it has no
  // fields to read.
  Place<MovieTextData>("MovieTextData");

  // Small components.
  Place<Rotate>("Rotate");  // its angle is taken from the object at its first frame
  Place<SortingOrderHelper>("SortingOrderHelper", [](SortingOrderHelper& c, const json& f) {
    c.sortingorder = Field(f, "sortingorder", c.sortingorder);
    c.layerName = Field(f, "layerName", c.layerName);
  });
  Place<AnimatorEvent>("AnimatorEvent");
  Place<BGScaler>("BGScaler", [](BGScaler& c, const json& f) {
    c.isAutoSize = Field(f, "isAutoSize", c.isAutoSize);
    c.OriginSize = Field(f, "OriginSize", c.OriginSize);
  });
  Place<EffectTime>("EffectTime", [](EffectTime& c, const json& f) {
    c.effectTime = Field(f, "effectTime", c.effectTime);
  });
  Place<LogMonitor>("LogMonitor", [](LogMonitor& c, const json& f) { c.message = Field(f, "message", c.message); });
  Place<Parallax>("Parallax", [](Parallax& c, const json& f) {
    c.moveRate = Field(f, "moveRate", c.moveRate);
    c.unlockY = Field(f, "unlockY", c.unlockY);
  });
  Place<UIDepth>("UIDepth", [](UIDepth& c, const json& f) {
    c.order = Field(f, "order", c.order);
    c.isUI = Field(f, "isUI", c.isUI);
  });

  // Event forwarding.
  Place<ClickHelper>("ClickHelper");
  Place<EventPenetrate>("EventPenetrate");
  Place<LuaEventTriggerListener>("LuaEventTriggerListener");
  // Of the press handling only the timing comes from the prefab; callbacks are not part of the
  // entry.
  Place<UILongPressButton>("UILongPressButton", [](UILongPressButton& c, const json& f) {
    c.longPressDelay = Field(f, "longPressDelay", c.longPressDelay);
  });
  Place<LongPressEventTrigger>("LongPressEventTrigger", [](LongPressEventTrigger& c, const json& f) {
    c.durationThreshold = Field(f, "durationThreshold", c.durationThreshold);
    c.durationMouchThreshold = Field(f, "durationMouchThreshold", c.durationMouchThreshold);
    c.isManyTime = Field(f, "isManyTime", c.isManyTime);
  });
}

}  // namespace AppFramework
