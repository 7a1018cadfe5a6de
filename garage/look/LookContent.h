#pragma once
// The car's look as the engine's libraries see it: the part meshes (MeshLibrary), the parts'
// generated textures (TextureLibrary), the part thumbnails (a ThumbnailStudio family) and the
// lamps' flare looks (FlareStyle). Installed once at start-up, before main, by the game
// library itself, so the game, its tests, benchmarks, tools and sandboxes all see the same
// content; nothing is built until it is first used.

namespace kd {

/// Installs the hooks; calling it again changes nothing.
void installLookContent();

}  // namespace kd
