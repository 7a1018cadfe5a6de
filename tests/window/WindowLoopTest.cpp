// The game in its window, run as a player's shell would: screenshots, pixel checks, the window
// options and the statistics line. Needs a display (the test command starts Xvfb).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/services/ImageCodec.h"
#include "tests/app/GameProcess.h"
#include "tests/platform/TempDir.h"

namespace {

using kd::test::GameRun;
using kd::test::runGame;

/// A text in a script's double quotes.
std::string scriptText(const std::string& s) { return '"' + s + '"'; }

class WindowRun : public ::testing::Test {
protected:
    GameRun script(const std::string& text, const std::string& options = "") {
        return runGame(dir_.path(), "--memory-store " + options + " --script -", text);
    }
    kd::test::TempDir dir_;
};

TEST_F(WindowRun, ScreenshotsAreThePictureOfTheWindowAtItsSize) {
    struct Case {
        std::string options;
        int width, height;
    } cases[] = {
        {"", 1280, 720},                         // the default window
        {"--width 320 --height 200", 320, 200},  // a small one
    };
    for (const Case& c : cases) {
        auto file = dir_.path() / ("shot" + std::to_string(c.width) + ".png");
        GameRun r = script("frames 3\nscreenshot " + scriptText(file.string()) + "\n", c.options);
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_TRUE(std::filesystem::exists(file)) << r.out;
        kd::Result<kd::TextureRef> png = kd::ImageCodec::decode(kd::test::slurp(file));
        ASSERT_TRUE(png) << png.error();
        EXPECT_EQ(png.value()->width, c.width) << c.options;
        EXPECT_EQ(png.value()->height, c.height) << c.options;
        // Every pixel is opaque, whatever the scene's alpha.
        bool opaque = true;
        for (std::size_t i = 3; i < png.value()->rgba.size(); i += 4) opaque &= png.value()->rgba[i] == 255;
        EXPECT_TRUE(opaque);
    }
}

TEST_F(WindowRun, ExpectPixelReadsTheFrameAndFailsWithWhatItSaw) {
    // Read the colour of one corner from a screenshot, then expect it, and expect something else.
    auto file = dir_.path() / "corner.png";
    GameRun first = script("frames 2\nscreenshot " + scriptText(file.string()) + "\n");
    ASSERT_EQ(first.status, 0) << first.err;
    kd::Result<kd::TextureRef> png = kd::ImageCodec::decode(kd::test::slurp(file));
    ASSERT_TRUE(png);
    const kd::Texture& t = *png.value();
    // Pixel (4, 4) from the bottom left is row height-5 from the top.
    std::size_t i = (static_cast<std::size_t>(t.height - 5) * t.width + 4) * 4;
    std::string rgb = std::to_string(t.rgba[i]) + " " + std::to_string(t.rgba[i + 1]) + " " +
                      std::to_string(t.rgba[i + 2]);
    GameRun same = script("frames 2\nexpect pixel 4 4 " + rgb + " 2\n");
    EXPECT_EQ(same.status, 0) << same.err;

    int other = t.rgba[i] > 127 ? 0 : 255;
    GameRun wrong = script("frames 2\nexpect pixel 4 4 " + std::to_string(other) + " " +
                           std::to_string(t.rgba[i + 1]) + " " + std::to_string(t.rgba[i + 2]) + " 2\n");
    EXPECT_EQ(wrong.status, 1);
    EXPECT_NE(wrong.err.find("pixel 4 4 is " + rgb), std::string::npos) << wrong.err;

    GameRun off = script("expect pixel 5000 4 0 0 0\n");
    EXPECT_EQ(off.status, 2);
    EXPECT_NE(off.err.find("off the screen"), std::string::npos) << off.err;
}

TEST_F(WindowRun, StatsLineAfterAPlayersRun) {
    for (const char* frames : {"30", "0"}) {
        SCOPED_TRACE(frames);
        GameRun r = runGame(dir_.path(), std::string("--memory-store --frames ") + frames +
                                             " --no-vsync --stats");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(std::string("stats: frames ") + frames + ","), std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find(" fps"), std::string::npos);
        EXPECT_NE(r.out.find("peak memory"), std::string::npos);
    }
}

TEST_F(WindowRun, BadWindowOptionsAreRefused) {
    for (const char* bad : {"--width 10", "--height x", "--fps -1", "--width"}) {
        GameRun r = runGame(dir_.path(), std::string("--memory-store --frames 1 ") + bad);
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_NE(r.err.find("usage:"), std::string::npos) << bad;
    }
}

}  // namespace
