// The engine's animation classes for the scripts: tweens and sequences, colours, the animation
// controller, the skeletal-animation components with their state and events, renderers and the log
// viewer.
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Animation.h"
#include "platform/engine/LogViewer.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Tween.h"
#include "platform/lua/Binder.h"
#include "platform/lua/EngineClasses.h"

namespace luab {

namespace {

using engine::Ptr;
using TweenP = std::shared_ptr<engine::Tween>;

// Gives the script a handle that shares ownership of the same tween, so setters can be chained.
// The tween must already be held by a shared_ptr, or shared_from_this throws.
TweenP Self(engine::Tween& t) { return t.shared_from_this(); }
// A left-out argument counts as false, so t:Kill() stops the tween without completing it, while
// t:Kill(true) does the same as t:Complete().
void Kill(engine::Tween& t, std::optional<bool> complete) { t.Kill(complete.value_or(false)); }
void Complete(engine::Tween& t) { t.Kill(true); }
void Restart(engine::Tween& t) { t.Restart(); }
// The range is checked before the cast, since a cast alone would let through numbers that name no
// enumerator. The upper bound is InOutSine, so an enumerator added after it is refused until this
// check names the new last one. The argument is number 2 because the tween itself is at index 1.
TweenP SetEase(engine::Tween& t, int ease) {
  if (ease < 0 || ease > static_cast<int>(engine::Ease::InOutSine)) throw ArgError(2, "unknown ease");
  t.SetEase(static_cast<engine::Ease>(ease));
  return Self(t);
}
TweenP SetLoops(engine::Tween& t, int loops) {
  t.SetLoops(loops);
  return Self(t);
}
TweenP SetDelay(engine::Tween& t, double seconds) {
  t.SetDelay(seconds);
  return Self(t);
}
// A plain number, so scripts can compare it with the values in Engine.Ease.
int EaseOf(const engine::Tween& t) { return static_cast<int>(t.ease()); }
std::shared_ptr<engine::Sequence> NewSequence() { return engine::Tweens::NewSequence(); }
// An empty handle is refused before it reaches the sequence. The handle from shared_from_this is
// typed as the base Tween, and the cast back is valid because the object is s itself. Returning
// the sequence allows s:Append(a):Append(b).
std::shared_ptr<engine::Sequence> Append(engine::Sequence& s, TweenP t) {
  if (!t) throw ArgError(2, "tween expected, got nil");
  s.Append(t);
  return std::static_pointer_cast<engine::Sequence>(s.shared_from_this());
}

// Left-out channels are 0 but alpha is 1, so New() gives opaque black and New(1) gives (1, 0, 0,
// 1), opaque red.
engine::Color MakeColor(std::optional<float> r, std::optional<float> g, std::optional<float> b, std::optional<float> a) {
  return {r.value_or(0), g.value_or(0), b.value_or(0), a.value_or(1)};
}
// Returns a copy, so in a script g.color.r = 0.5 changes only a temporary. To recolour the
// graphic, the script has to assign a whole colour to g.color, which goes through SetGraphicColor.
engine::Color GraphicColor(const engine::Graphic& g) { return g.color; }
void SetGraphicColor(engine::Graphic& g, engine::Color c) { g.color = c; }

// ---- skeletal animation ----
using Clip = engine::SkeletonAnimationClip;
using Data = engine::SkeletonData;
using State = engine::AnimationState;
using Entry = engine::TrackEntry;

std::shared_ptr<Data> NewData() { return std::make_shared<Data>(); }
std::shared_ptr<Clip> AddClip(Data& d, const std::string& name, float duration) { return d.AddAnimation(name, duration); }
// An empty slot yields an empty string instead of being skipped, so the names keep the length and
// order of d.animations.
std::vector<std::string> ClipNames(const Data& d) {
  std::vector<std::string> out;
  for (auto& a : d.animations) out.push_back(a ? a->name : "");
  return out;
}
std::string ClipName(const Clip& c) { return c.name; }
float ClipDuration(const Clip& c) { return c.duration; }
std::shared_ptr<Clip> EntryAnimation(const Entry& e) { return e.animation; }

// These accessors are templates because SkeletonAnimation and SkeletonGraphic are bound under
// different bases, Component and Graphic, yet offer the same calls for data and state.
template <class C>
std::shared_ptr<Data> DataOf(const C& c) { return c.skeletonData(); }
template <class C>
void SetDataOf(C& c, std::shared_ptr<Data> d) { c.SetSkeletonData(std::move(d)); }
template <class C>
std::shared_ptr<State> StateOf(const C& c) { return c.state(); }

// M selects which event member of the state to expose, so one function serves Start, Interrupt,
// End, Dispose and Complete.
template <State::EntryEvent State::*M>
std::shared_ptr<State::EntryEvent> EntryEventOf(std::shared_ptr<State> s) {
  // The aliasing constructor points at the event but shares ownership of the whole state. A script
  // that stores state.Start therefore keeps the state alive, and the event inside it never
  // dangles. This is why s is taken as a handle and not as a reference.
  return std::shared_ptr<State::EntryEvent>(s, &(s.get()->*M));
}
// The test for nil must precede the move, which hands fn's contents over. The function sits behind
// a shared_ptr so that copies of the listener share one Lua reference, which lasts as long as the
// last copy.
void AddEntryListener(State::EntryEvent& e, FunctionRef fn) {
  if (!fn) throw ArgError(2, "function expected, got nil");
  auto f = std::make_shared<FunctionRef>(std::move(fn));
  e.AddListener([f](engine::TrackEntryPtr entry) { f->Call(entry); });
}
void RemoveEntryListeners(State::EntryEvent& e) { e.RemoveAllListeners(); }
int EntryListenerCount(const State::EntryEvent& e) { return static_cast<int>(e.listenerCount()); }
std::shared_ptr<Entry> SetAnimation(State& s, int track, const std::string& name, bool loop) {
  return s.SetAnimation(track, name, loop);
}
int StateListenerCount(const State& s) { return static_cast<int>(s.listenerCount()); }

// ---- animation controller ----
void FireEvent(engine::Animator& a, const std::string& function, int value) { a.FireEvent({function, value, 0}); }
// Appends without sorting or looking for duplicates, so the list follows the order of calls, not
// of time, and adding the same event twice stores it twice. FireEvent builds the same kind of
// record with time 0 but stores nothing in the list.
void AddEvent(engine::Animator& a, const std::string& function, int value, float time) {
  a.events.push_back({function, value, time});
}

void RegisterTweens(lua_State* L) {
  // SetEase casts these numbers straight to engine::Ease, and the ease property returns them, so
  // each must equal its enumerator's value.
  Enum(L, "Engine.Ease",
       {{"Linear", 0}, {"InQuad", 1}, {"OutQuad", 2}, {"InOutQuad", 3}, {"OutBack", 4}, {"InBack", 5}, {"OutCubic", 6},
        {"InOutSine", 7}},
       Expose::PathOnly);
  Enum(L, "Engine.RotateMode", {{"Fast", 0}, {"FastBeyond360", 1}}, Expose::PathOnly);
  // The properties have getters only; loops and ease are changed through SetLoops and SetEase.
  Class<engine::Tween>(L, "Engine.Tween", Expose::PathOnly)
      .Method<&Kill>("Kill")
      .Method<&Complete>("Complete")
      .Method<&Restart>("Restart")
      .Method<&SetEase>("SetEase")
      .Method<&SetLoops>("SetLoops")
      .Method<&SetDelay>("SetDelay")
      .Method<&engine::Tween::IsActive>("IsActive")
      .Method<&engine::Tween::IsComplete>("IsComplete")
      .Property<&engine::Tween::duration>("duration")
      .Property<&engine::Tween::loops>("loops")
      .Property<&engine::Tween::completedLoops>("completedLoops")
      .Property<&EaseOf>("ease");
  // Has to follow Tween, whose members it inherits. New is a static function and not a constructor
  // binding, so that sequences are created by engine::Tweens.
  Class<engine::Sequence>(L, "Engine.Sequence", Expose::PathOnly)
      .Base<engine::Tween>()
      .Static<&NewSequence>("New")
      .Method<&Append>("Append");
  Class<engine::Color>(L, "Engine.Color", Expose::PathOnly)
      .Static<&MakeColor>("New")
      .Field<&engine::Color::r>("r")
      .Field<&engine::Color::g>("g")
      .Field<&engine::Color::b>("b")
      .Field<&engine::Color::a>("a");
  Class<engine::Graphic>(L, "Engine.UI.Graphic", Expose::PathOnly).Property<&GraphicColor, &SetGraphicColor>("color");
}

// Component must be registered before this runs, and so must Graphic, which RegisterTweens does.
void RegisterAnimators(lua_State* L) {
  Class<engine::Animator>(L, "Engine.Animator", Expose::PathOnly)
      .Base<engine::Component>()
      .Method<&engine::Animator::Play>("Play")
      .Method<&engine::Animator::Stop>("Stop")
      .Method<&FireEvent>("FireEvent")
      .Method<&AddEvent>("AddEvent")
      .Field<&engine::Animator::length>("length")
      .Field<&engine::Animator::loop>("loop");
  Class<Clip>(L, "Engine.SkeletonAnimationClip", Expose::PathOnly)
      .Property<&ClipName>("name")
      .Property<&ClipDuration>("duration");
  Class<Data>(L, "Engine.SkeletonData", Expose::PathOnly)
      .Static<&NewData>("New")
      .Method<&AddClip>("AddAnimation")
      .Method<&Data::FindAnimation>("FindAnimation")
      .Property<&ClipNames>("animationNames");
  // The fields can be written from scripts, so setting trackTime changes the entry itself, while
  // animation can only be read.
  Class<Entry>(L, "Engine.TrackEntry", Expose::PathOnly)
      .Field<&Entry::trackIndex>("trackIndex")
      .Field<&Entry::loop>("loop")
      .Field<&Entry::trackTime>("trackTime")
      .Property<&EntryAnimation>("animation");
  // The event properties of AnimationState return objects of this class, which need its metatable
  // in the same state to be pushed.
  Class<State::EntryEvent>(L, "Engine.Events.TrackEntryEvent", Expose::PathOnly)
      .Method<&AddEntryListener>("AddListener")
      .Method<&RemoveEntryListeners>("RemoveAllListeners")
      .Property<&EntryListenerCount>("listenerCount");
  Class<State>(L, "Engine.AnimationState", Expose::PathOnly)
      .Method<&SetAnimation>("SetAnimation")
      .Method<&State::GetCurrent>("GetCurrent")
      .Method<&State::ClearTrack>("ClearTrack")
      .Method<&State::ClearTracks>("ClearTracks")
      .Property<&State::trackCount>("trackCount")
      .Property<&StateListenerCount>("listenerCount")
      .Property<&EntryEventOf<&State::Start>>("Start")
      .Property<&EntryEventOf<&State::Interrupt>>("Interrupt")
      .Property<&EntryEventOf<&State::End>>("End")
      .Property<&EntryEventOf<&State::Dispose>>("Dispose")
      .Property<&EntryEventOf<&State::Complete>>("Complete");
  // AnimationState and state are two names for one getter, so both give the same state object.
  Class<engine::SkeletonAnimation>(L, "Engine.SkeletonAnimation", Expose::PathOnly)
      .Base<engine::Component>()
      .Property<&DataOf<engine::SkeletonAnimation>, &SetDataOf<engine::SkeletonAnimation>>("skeletonData")
      .Property<&StateOf<engine::SkeletonAnimation>>("AnimationState")
      .Property<&StateOf<engine::SkeletonAnimation>>("state");
  // Inherits color from Graphic, while the skeleton members repeat those of SkeletonAnimation
  // because the two share no bound base that has them.
  Class<engine::SkeletonGraphic>(L, "Engine.SkeletonGraphic", Expose::PathOnly)
      .Base<engine::Graphic>()
      .Property<&DataOf<engine::SkeletonGraphic>, &SetDataOf<engine::SkeletonGraphic>>("skeletonData")
      .Property<&StateOf<engine::SkeletonGraphic>>("AnimationState")
      .Property<&StateOf<engine::SkeletonGraphic>>("state");
  // Stays ahead of MeshRenderer, which inherits the sorting fields from it.
  Class<engine::Renderer>(L, "Engine.Renderer", Expose::PathOnly)
      .Base<engine::Component>()
      .Field<&engine::Renderer::sortingOrder>("sortingOrder")
      .Field<&engine::Renderer::sortingLayerName>("sortingLayerName");
  Class<engine::MeshRenderer>(L, "Engine.MeshRenderer", Expose::PathOnly).Base<engine::Renderer>();
  Class<engine::TextMesh>(L, "Engine.TextMesh", Expose::PathOnly).Base<engine::Component>().Field<&engine::TextMesh::text>("text");
  Class<engine::LogViewer>(L, "Engine.LogViewer", Expose::PathOnly)
      .Base<engine::Component>()
      .Method<&engine::LogViewer::Open>("Open")
      .Property<&engine::LogViewer::isOpen>("isOpen");
}

}  // namespace

// The order matters: RegisterTweens binds Graphic, which RegisterAnimators then uses as the base
// of SkeletonGraphic.
void RegisterAnimationClasses(lua_State* L) {
  RegisterTweens(L);
  RegisterAnimators(L);
}

}  // namespace luab
