#pragma once
// Ground materials the wheels read from the surface text of the collider under them: grip relative
// to asphalt, rolling resistance and whether the surface counts as off-road (no tyre squeal, no
// drift points). An unknown or empty name reads as asphalt.

#include <string>
#include <string_view>
#include <vector>

namespace kd {

struct SurfaceInfo {
    std::string name;
    float grip = 1;                      ///< multiplies the tyre's μ
    float rollingResistance = 0.015f;    ///< coefficient C_rr
    bool offRoad = false;
};

class SurfaceTable {
public:
    /// The game's table: asphalt, concrete, dirt, gravel, grass, sand, snow, ice.
    SurfaceTable();

    /// The entry for `name` (case is ignored), or asphalt's.
    const SurfaceInfo& find(std::string_view name) const;
    /// Adds or replaces an entry.
    void set(const SurfaceInfo& info);
    /// Asphalt's rolling resistance: a car's own coefficient is taken as asphalt's and other
    /// surfaces add their difference to it.
    float referenceRollingResistance() const { return entries_.front().rollingResistance; }

    /// The table every car uses.
    static SurfaceTable& standard();

private:
    std::vector<SurfaceInfo> entries_;  // asphalt first
};

}  // namespace kd
