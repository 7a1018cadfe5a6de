/*
 * Keeps ground materials in a list searched by name from the front. The constructor fills it and
 * nothing removes entries, so find has a first entry to fall back on.
 */
#include "platform/physics/SurfaceTable.h"

#include <cctype>

namespace kd {

namespace {
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The cast matters: std::tolower is undefined for negative char values.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

SurfaceTable::SurfaceTable()
    : entries_{
          {"asphalt", 1.0f, 0.015f, false},
          {"concrete", 1.0f, 0.015f, false},
          {"dirt", 0.7f, 0.04f, false},
          {"gravel", 0.65f, 0.05f, true},
          {"grass", 0.6f, 0.06f, true},
          {"sand", 0.55f, 0.1f, true},
          {"snow", 0.35f, 0.03f, false},
          {"ice", 0.15f, 0.015f, false},
      } {}

const SurfaceInfo& SurfaceTable::find(std::string_view name) const {
    for (const SurfaceInfo& e : entries_)
        if (sameName(e.name, name)) return e;
    return entries_.front();
}

void SurfaceTable::set(const SurfaceInfo& info) {
    for (SurfaceInfo& e : entries_)
        if (sameName(e.name, info.name)) {
            // Replaced in place, so asphalt stays first; changing it also changes what unknown
            // names get.
            e = info;
            return;
        }
    // Growing the vector can move its entries, so references from find may not outlive this.
    entries_.push_back(info);
}

SurfaceTable& SurfaceTable::standard() {
    static SurfaceTable table;
    return table;
}

}  // namespace kd
