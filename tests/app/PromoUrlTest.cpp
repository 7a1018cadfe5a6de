// --promo-url through the real executable: the menu's promotion comes from the address given,
// and addresses of other kinds are refused on the command line.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/GameProcess.h"
#include "tests/platform/TempDir.h"

namespace fs = std::filesystem;

namespace {

class PromoUrlTest : public ::testing::Test {
protected:
    PromoUrlTest() {
        fs::create_directories(dir_.path());
        // The folder has to exist by now, since copy_file does not create missing parent folders.
        fs::copy_file(fs::path(KESTRALA_SOURCE_DIR) / "assets" / "promo" / "kestrala_rally.png",
                      dir_.path() / "poster.png");
    }
    /// Writes a promotion document beside the poster and returns its file:// address.
    std::string document(const std::string& id, const std::string& caption) {
        const fs::path doc = dir_.path() / (id + ".json");
        // The id and caption go into the JSON unescaped, so they must hold no quotes or
        // backslashes. The stream is a temporary and closes at the end of this statement, so the
        // file is complete before its address is returned.
        std::ofstream(doc) << R"({"showPromo": true, "id": ")" << id << R"(", "name": ")" << id
                           << R"(", "playStoreID": "https://play.example.com/)" << id
                           << R"(", "btnText": ")" << caption << R"(", "image": "file://)"
                           << (dir_.path() / "poster.png").string() << R"("})";
        return "file://" + doc.string();
    }
    /// Each run captures its streams in a folder of its own.
    kd::test::GameRun run(const std::string& args, const std::string& script = "") {
        return kd::test::runGame(dir_.path() / ("run" + std::to_string(runs_++)), args, script);
    }

    kd::test::TempDir dir_;
    int runs_ = 0;
};

TEST_F(PromoUrlTest, TheOptionsAddressReplacesTheMenusOwn) {
    const std::string url = document("promo_from_option", "FROM THE OPTION");
    // Follows the address from the option to the screen: first the override, then the panel and
    // its button text, then the store link, and last the int stored under the promotion's id. Each
    // load of the menu is followed by `wait web` before the script goes on.
    const std::string script =
        "net online\n"
        "expect static CrossPromotion.urlOverride \"" +
        url +
        "\"\n"
        "load menu\n"
        "wait web\n"
        "load menu\n"
        "wait web\n"
        "expect field CrossPromotion.Panel_CrossPromotion.active true\n"
        "expect field CrossPromotion.buttonText.text \"FROM THE OPTION\"\n"
        "click Popups/Panel_CrossPromotion/Box/Store\n"
        "expect link \"https://play.example.com/promo_from_option\"\n"
        "expect int promo_from_option 1\n";
    kd::test::GameRun r =
        run("--headless --memory-store --promo-url " + kd::test::shellQuote(url) + " --script -",
            script);
    EXPECT_EQ(r.status, 0) << r.err;

    // A document that is not there: the load's warning, and nothing shown.
    const std::string missing = "file://" + (dir_.path() / "absent.json").string();
    r = run(
        "--headless --memory-store --promo-url " + kd::test::shellQuote(missing) + " --script -",
        "net online\nload menu\nwait web\nload menu\nwait web\n"
        "expect field CrossPromotion.Panel_CrossPromotion.active false\n"
        "expect static CrossPromotion.isFirstOpen true\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("Load json file error: "), std::string::npos) << r.err;
}

TEST_F(PromoUrlTest, OnlyWebAndFileAddressesAreTaken) {
    // These go to the shell as they stand, so two carry quotes of their own: bare parentheses
    // would be shell syntax, and a bare empty value would vanish and repeat the first case.
    for (const char* bad : {"--promo-url", "--promo-url ftp://example.com/p.json",
                            "--promo-url 'javascript:alert(1)'", "--promo-url ''",
                            "--promo-url /tmp/promotion.json"}) {
        SCOPED_TRACE(bad);
        // One frame bounds the run: an address taken by mistake would end in a wrong status, not
        // in a game that keeps running.
        kd::test::GameRun r = run(std::string("--headless --memory-store --frames 1 ") + bad);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("--promo-url needs an http://, https:// or file:// address"),
                  std::string::npos)
            << r.err;
    }
    kd::test::GameRun help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--promo-url URL"), std::string::npos);
}

}  // namespace
