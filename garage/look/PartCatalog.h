#pragma once
// The tables behind CarParts: for every item of every mesh category the pieces that show it
// (each a MeshLibrary name, a material and the builder of the mesh) and a short name.
// PartMeshes.cpp holds the tables; CarParts and CarMeshes::registerParts read them.
// Internal to garage/look.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace kd::partcatalog {

struct PieceDef {
    std::string mesh;
    std::string material;
    std::function<MeshRef()> build;  ///< null for meshes registered elsewhere (rims, bumpers...)
    Vec3 position{};  ///< metres: where the piece's own origin sits (a pivot, as the driver's
                      ///< shoulder); its mesh is built around that origin
};

/// The pieces of item `index` of the mesh category `category` (selection key); empty for item
/// 0 of the categories where 0 is "nothing fitted", and for unknown ones.
std::vector<PieceDef> pieces(const std::string& category, int index);
/// Short English name of the item; empty for an unknown category or index.
std::string name(const std::string& category, int index);

}  // namespace kd::partcatalog

namespace kd::partcatalog {

// One family of parts each (PartMeshes.cpp, PartDress.cpp, PartDetails.cpp): the pieces of
// item i and its name. Items outside the family's table give nothing.
std::vector<PieceDef> exhaustPieces(int i);
std::string exhaustName(int i);
std::vector<PieceDef> skirtPieces(int i);
std::string skirtName(int i);
std::vector<PieceDef> roofPieces(int i);
std::string roofName(int i);
std::vector<PieceDef> guardPieces(int i);
std::string guardName(int i);
std::vector<PieceDef> antennaPieces(int i);
std::string antennaName(int i);
std::vector<PieceDef> decalPieces(int i);
std::string decalName(int i);
std::vector<PieceDef> hoodPieces(int i);
std::string hoodName(int i);
std::vector<PieceDef> detailPieces(int i);
std::string detailName(int i);
std::vector<PieceDef> frontDetailPieces(int i);
std::string frontDetailName(int i);
std::vector<PieceDef> flagPieces(int i);
std::string flagName(int i);
std::vector<PieceDef> driverPieces(int i);
std::string driverName(int i);

}  // namespace kd::partcatalog
