#pragma once
// Pictures of the car's parts for the garage's item buttons. Every item of a mesh part category
// (CarParts: "jant", "egzoz", "spoyler", ... "driver") has a texture "thumb_<category>_<index>"
// in TextureLibrary ("thumb_jant_12", "thumb_detailon_0"), for index 0 .. count - 1. It starts
// as a blank, fully transparent `kSize` x `kSize` picture; headless it stays so. A window backend
// draws the item's shot into it the first time a RawImage shows it (a family of
// platform/render/ThumbnailStudio.h), a few per frame, and it keeps that picture from then on.
// Pieces in the body paint ("mat", "mat3") are shot in one neutral silver paint, so every picture
// looks alike whatever the car's colour or wrap; a part made of a left and a right half (side
// skirts, twin exhausts) shows its near, right-hand half, large.

#include <string>
#include <vector>

#include "platform/core/Texture.h"
#include "platform/render/ThumbnailStudio.h"

namespace kd {

class Thumbnails {
public:
    static constexpr int kSize = 128;               ///< pixels, square
    static constexpr const char* kPrefix = "thumb_";

    /// The mesh categories that have thumbnails, in CarParts' order.
    static const std::vector<std::string>& categories();
    /// "thumb_<category>_<index>"; no check that it exists.
    static std::string name(const std::string& category, int index);
    /// Reads a thumbnail's name: true, with its category and index, only for an existing item
    /// (a mesh category, index in range, written without sign or leading zeros).
    static bool parse(const std::string& name, std::string& category, int& index);
    /// Whether `t` is a thumbnail texture made by TextureLibrary (by its name).
    static bool isThumbnail(const Texture& t);
    /// What the picture of item `index` of `category` shows, in the car's axes, and the side it
    /// is seen from; no pieces for a bare item or an unknown one.
    static ThumbnailShot shot(const std::string& category, int index);
    /// How light the item looks in its picture, 0 (black) .. 1 (white): the pieces' colours
    /// (neutral paint for body-coloured ones) weighted by their vertices; -1 with no pieces.
    /// The item button puts a dark part on a light plate.
    static float brightness(const std::string& category, int index);
    /// Adds the family to ThumbnailStudio (LookContent does at start-up; tests that clear the
    /// libraries call this again).
    static void registerFamily();
};

}  // namespace kd
