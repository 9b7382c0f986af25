// ScrollRectHelper and ScrollViewLayers for the scripts: their drag entry points (called with a
// pointer record) and their settings and callbacks.
#include "platform/lua/Binder.h"
#include "ui/ScrollRectHelper.h"
#include "ui/ScrollViewLayers.h"
#include "ui/UiBindings.h"

namespace AppFramework {

namespace {
// The scripts' OnBeginDrag, OnDrag and OnEndDrag bind to these wrappers because the class's own
// methods of those names use Dispatch mode, which would log a callback's error instead of raising
// it to the calling script.
void BeginScript(ScrollRectHelper& s, engine::PointerEventData& e) { s.BeginDrag(e, CallMode::Script); }
void DragScript(ScrollRectHelper& s, engine::PointerEventData& e) { s.Drag(e, CallMode::Script); }
void EndScript(ScrollRectHelper& s, engine::PointerEventData& e) { s.EndDrag(e, CallMode::Script); }
// ScrollViewLayers has no script callbacks, so no mode is passed. If its parent view is a
// ScrollRectHelper, the forwarded event runs there in Dispatch mode, even when a script made the
// call.
void LayersBegin(ScrollViewLayers& s, engine::PointerEventData& e) { s.OnBeginDrag(e); }
void LayersDrag(ScrollViewLayers& s, engine::PointerEventData& e) { s.OnDrag(e); }
void LayersEnd(ScrollViewLayers& s, engine::PointerEventData& e) { s.OnEndDrag(e); }
}  // namespace

// The bound fields are the callbacks and settings; the per-drag state, such as the edges and out
// flags or `shouldSendEvent`, gets no script name here.
void Register_ScrollViews(lua_State* L) {
  luab::Class<ScrollRectHelper>(L, "ScrollRectHelper")
      .Base<engine::ScrollRect>()
      .Method<&BeginScript>("OnBeginDrag")
      .Method<&DragScript>("OnDrag")
      .Method<&EndScript>("OnEndDrag")
      .Method<&ScrollRectHelper::GetScreenPos>("GetScreenPos")
      .Method<&ScrollRectHelper::ResetData>("ResetData")
      .Field<&ScrollRectHelper::onDragBegin>("onDragBegin")
      .Field<&ScrollRectHelper::onDragEnd>("onDragEnd")
      .Field<&ScrollRectHelper::onFirstOut>("onFirstOut")
      .Field<&ScrollRectHelper::onDragOut>("onDragOut");
  luab::Class<ScrollViewLayers>(L, "ScrollViewLayers")
      .Base<engine::Component>()
      .Method<&LayersBegin>("OnBeginDrag")
      .Method<&LayersDrag>("OnDrag")
      .Method<&LayersEnd>("OnEndDrag")
      .Field<&ScrollViewLayers::isHorizontal>("isHorizontal")
      .Field<&ScrollViewLayers::parentScrollRect>("parentScrollRect");
}

}  // namespace AppFramework
