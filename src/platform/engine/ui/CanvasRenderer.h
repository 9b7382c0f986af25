// Draws the UI into the frame buffer. Every active, enabled graphic under an active canvas is
// drawn; canvases by sorting order (lowest first: higher orders end on top, as the raycast sees
// them), within one order in draw order (depth first over the scene's roots and their children).
// A graphic whose vertices are dirty, whose colour or content changed or whose rect moved is
// rebuilt first. Canvas groups multiply the alpha of everything below them.
#pragma once
#include "platform/engine/FrameBuffer.h"
#include "platform/engine/Math.h"

namespace engine {

namespace CanvasRenderer {

struct Stats {
  int graphics = 0;   // drawn
  int rebuilt = 0;    // rebuilt this call
  int triangles = 0;
};

// True when the scene holds at least one active canvas.
bool HasCanvas();
// Clears the buffer to `clear` and draws the UI over it.
Stats Draw(FrameBuffer& fb, Color clear = {0, 0, 0, 1});

}  // namespace CanvasRenderer

}  // namespace engine
