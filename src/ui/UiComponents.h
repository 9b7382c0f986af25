// Factories for the UI components, so that screens (prefabs) can place them. Each is registered
// under the component's class name and reads the component's plain fields from the prefab entry,
// under the members' names; the base graphic's fields (colour; an image's or text's own) come too.
// References to other objects, components and assets (a scroll view, a text, a camera, a texture)
// are not screen data here: native code and the scripts set them, or the component finds its own.
#pragma once

namespace AppFramework {

// Registering again replaces the factories with the same ones.
void RegisterUiComponentFactories();

}  // namespace AppFramework
