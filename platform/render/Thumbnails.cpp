#include "platform/render/Thumbnails.h"

#include <algorithm>
#include <memory>

#include "platform/render/CarParts.h"
#include "platform/render/TextureLibrary.h"

namespace kd {

const std::vector<std::string>& Thumbnails::categories() {
    static const std::vector<std::string> list = [] {
        // The mesh categories: those whose items have pieces to draw rather than a texture.
        std::vector<std::string> out;
        for (const std::string& c : CarParts::categories())
            if (c != "cover" && c != "camurlukL") out.push_back(c);
        return out;
    }();
    return list;
}

std::string Thumbnails::name(const std::string& category, int index) {
    return kPrefix + category + "_" + std::to_string(index);
}

bool Thumbnails::parse(const std::string& name, std::string& category, int& index) {
    const std::string prefix = kPrefix;
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    const std::size_t cut = name.rfind('_');
    if (cut == std::string::npos || cut < prefix.size() || cut + 1 >= name.size()) return false;
    const std::string digits = name.substr(cut + 1);
    if (digits.size() > 4 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    if (digits.size() > 1 && digits[0] == '0') return false;  // "thumb_jant_07" is not item 7's name
    const std::string cat = name.substr(prefix.size(), cut - prefix.size());
    const auto& cats = categories();
    if (std::find(cats.begin(), cats.end(), cat) == cats.end()) return false;
    const int i = std::stoi(digits);
    if (i >= CarParts::count(cat)) return false;
    category = cat;
    index = i;
    return true;
}

bool Thumbnails::isThumbnail(const Texture& t) {
    std::string cat;
    int i = 0;
    return t.name.size() > 6 && t.name.compare(0, 6, kPrefix) == 0 && parse(t.name, cat, i);
}

void Thumbnails::registerFamily() {
    TextureLibrary::registerFamily(
        kPrefix,
        [](const std::string& n) {
            std::string cat;
            int i = 0;
            return parse(n, cat, i);
        },
        [](const std::string&) {
            // Blank and transparent; a window backend draws into it on the GPU. The menu names
            // every part's picture, so the blank pixels are made only when someone reads them.
            auto t = std::make_shared<Texture>();
            t->width = kSize;
            t->height = kSize;
            t->fill = [](Texture& x) {
                x.rgba.assign(static_cast<std::size_t>(kSize) * kSize * 4, 0);
            };
            return t;
        });
}

namespace {
// At start-up, so scene data can name thumbnails. Only the prefix is stored now: CarParts is
// asked about a name when it is first used.
const bool kRegistered = (Thumbnails::registerFamily(), true);
}  // namespace

}  // namespace kd
