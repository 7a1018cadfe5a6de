// Cost of the download services on the frame thread and the worker: what a promotion costs from
// document to cached picture.
//
//   WebDecodeJpeg/N, WebDecodePng/N   decode an N x N picture (the worker does this per download)
//   WebEncodeJpeg/N                   encode an N x N texture to JPEG, quality 90 (frame thread,
//                                     before the picture is cached)
//   WebPromotionFromJson              map a promotion-sized JSON document onto its record
//   WebWriteFile/BYTES                atomic replace of a cached file (write, fsync, rename)
//   WebFileRoundTrip                  a file:// text request from submit to delivery in a frame

#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/services/ImageCodec.h"
#include "platform/scene/JsonRecord.h"
#include "platform/core/Log.h"
#include "platform/services/PersistentData.h"
#include "platform/services/WebRequest.h"

namespace {

using namespace kd;

// Both codecs are fed this picture, whose colours depend on the pixel's coordinates and so vary
// across it instead of being one flat fill; alpha is opaque throughout.
Texture pattern(int n) {
    Texture t;
    t.width = t.height = n;
    t.rgba.resize(static_cast<std::size_t>(n) * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Rows lie one after another, four bytes a pixel: for n = 512, x = 3, y = 2 the offset
            // is (2 * 512 + 3) * 4 = 4108.
            auto* p = &t.rgba[(static_cast<std::size_t>(y) * n + x) * 4];
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            // The casts keep the low eight bits, so the values wrap: x = 100, y = 50 gives 5000 >>
            // 4 = 312, stored as 56.
            p[2] = static_cast<std::uint8_t>((x * y) >> 4);
            p[3] = 255;
        }
    return t;
}

// Encoding happens before the loop, so only decoding is timed, along with the release of each
// result at the end of its pass.
void WebDecodeJpeg(benchmark::State& state) {
    const std::string bytes =
        ImageCodec::encodeJpeg(pattern(static_cast<int>(state.range(0)))).value();
    for (auto _ : state) {
        Result<TextureRef> t = ImageCodec::decode(bytes);
        benchmark::DoNotOptimize(t.ok());
    }
}
BENCHMARK(WebDecodeJpeg)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

// Goes through the same decode() call as the JPEG case, which receives the bytes alone, so the two
// benchmarks differ only in the format they feed it.
void WebDecodePng(benchmark::State& state) {
    const std::string bytes =
        ImageCodec::encodePng(pattern(static_cast<int>(state.range(0)))).value();
    for (auto _ : state) {
        Result<TextureRef> t = ImageCodec::decode(bytes);
        benchmark::DoNotOptimize(t.ok());
    }
}
BENCHMARK(WebDecodePng)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

void WebEncodeJpeg(benchmark::State& state) {
    const Texture t = pattern(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Result<std::string> b = ImageCodec::encodeJpeg(t, 90);
        benchmark::DoNotOptimize(b.ok());
    }
}
BENCHMARK(WebEncodeJpeg)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

// The target of the mapping: reflect() ties each JSON key to a member, and the initialisers give
// the number and the flags a defined value before any mapping.
struct PromoRecord {
    bool showPromo = false;
    std::string id, name, playStoreID, appStoreID, btnText;
    bool isReward = false;
    int rewardAmount = 0;
    std::string image;
    static void reflect(RecordBuilder<PromoRecord>& b) {
        b.field("showPromo", &PromoRecord::showPromo)
            .field("id", &PromoRecord::id)
            .field("name", &PromoRecord::name)
            .field("playStoreID", &PromoRecord::playStoreID)
            .field("appStoreID", &PromoRecord::appStoreID)
            .field("btnText", &PromoRecord::btnText)
            .field("isReward", &PromoRecord::isReward)
            .field("rewardAmount", &PromoRecord::rewardAmount)
            .field("image", &PromoRecord::image);
    }
};

void WebPromotionFromJson(benchmark::State& state) {
    const std::string doc = R"({"showPromo": true, "id": "promo_city_2", "name": "city2",
        "playStoreID": "https://example.com/store/apps/details?id=com.example.city",
        "appStoreID": "https://example.com/app/id000000", "btnText": "PLAY NOW",
        "isReward": false, "rewardAmount": 0, "image": "https://example.com/promo/city2.jpg",
        "comment": "keys the game does not know are ignored"})";
    for (auto _ : state) {
        // A fresh record each pass, so no string storage from the previous pass makes the mapping
        // cheaper.
        PromoRecord r;
        Result<void> ok = fromJson(doc, r);
        benchmark::DoNotOptimize(ok.ok());
    }
}
BENCHMARK(WebPromotionFromJson);

void WebWriteFile(benchmark::State& state) {
    Log::setEcho(false);
    if (!PersistentData::useTemporaryFolder()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string bytes(static_cast<std::size_t>(state.range(0)), 'j');
    for (auto _ : state) {
        // The name stays the same, so from the second pass on the write replaces an existing file.
        Result<void> ok = PersistentData::writeAll("cached.jpg", bytes);
        benchmark::DoNotOptimize(ok.ok());
    }
}
BENCHMARK(WebWriteFile)->Arg(100 << 10)->Unit(benchmark::kMillisecond);

void WebFileRoundTrip(benchmark::State& state) {
    Log::setEcho(false);
    // The document is written only once the folder is in place, since || stops at the first
    // failure; either failure skips the benchmark before its loop.
    if (!PersistentData::useTemporaryFolder() ||
        !PersistentData::writeAll("doc.json", R"({"showPromo": true})")) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string url = "file://" + PersistentData::path() + "/doc.json";
    // One engine serves every pass, so its construction is not timed.
    Engine engine;
    for (auto _ : state) {
        bool done = false;
        // The callback writes to `done` by reference, so it has to run while this pass is still in
        // scope; the loop below stays here until it has reported success.
        WebRequest req = WebRequest::getText(url, [&](WebResponse& r) { done = r.success; });
        while (!done) {
            WebRequest::waitForAnswer(1);
            engine.frame(1.0 / 60);
        }
    }
}
BENCHMARK(WebFileRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace
