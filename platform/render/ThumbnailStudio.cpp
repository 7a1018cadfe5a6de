#include "platform/render/ThumbnailStudio.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/render/TextureLibrary.h"

namespace kd {

namespace {

struct Family {
    int size = 0;
    ThumbnailStudio::Knows knows;
    ThumbnailStudio::Compose compose;
};

struct Studio {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const Family>> families;  // by prefix
};

Studio& studio() {
    static Studio s;
    return s;
}

// The family that has `name`, or null. Its test runs unlocked, as it may ask other engine
// tables; prefixes may nest, and one that does not know the name leaves it to the next.
std::shared_ptr<const Family> familyOf(const std::string& name) {
    std::string after;
    for (;;) {
        std::shared_ptr<const Family> f;
        {
            std::lock_guard<std::mutex> lock(studio().mutex);
            auto& families = studio().families;
            auto it = after.empty() ? families.begin() : families.upper_bound(after);
            for (; it != families.end(); ++it)
                if (name.size() > it->first.size() && name.compare(0, it->first.size(), it->first) == 0) break;
            if (it == families.end()) return nullptr;
            f = it->second;
            after = it->first;
        }
        if (f->knows && f->knows(name)) return f;
    }
}

}  // namespace

void ThumbnailStudio::addFamily(const std::string& prefix, int size, Knows knows, Compose compose) {
    if (prefix.empty() || size <= 0) return;
    {
        std::lock_guard<std::mutex> lock(studio().mutex);
        studio().families[prefix] = std::make_shared<const Family>(Family{size, knows, std::move(compose)});
    }
    TextureLibrary::registerFamily(prefix, std::move(knows), [size](const std::string&) {
        // Blank and transparent; a window backend draws into it on the GPU. A menu names every
        // picture it may show, so the blank pixels are made only when someone reads them.
        auto t = std::make_shared<Texture>();
        t->width = size;
        t->height = size;
        t->fill = [size](Texture& x) { x.rgba.assign(static_cast<std::size_t>(size) * size * 4, 0); };
        return t;
    });
}

int ThumbnailStudio::sizeOf(const std::string& name) {
    auto f = familyOf(name);
    return f ? f->size : 0;
}

ThumbnailShot ThumbnailStudio::compose(const std::string& name) {
    auto f = familyOf(name);
    if (!f || !f->compose) return {};
    return f->compose(name);
}

std::vector<std::string> ThumbnailStudio::prefixes() {
    std::lock_guard<std::mutex> lock(studio().mutex);
    std::vector<std::string> out;
    for (auto& [prefix, f] : studio().families) out.push_back(prefix);
    return out;
}

}  // namespace kd
