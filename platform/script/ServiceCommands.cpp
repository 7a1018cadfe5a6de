/*
 * Registers script commands that steer network reachability and the next rewarded video, and that
 * check the links opened and the quit request. The handlers reach the services through static
 * calls and the engine through the command context. For an unknown word net and ad give status 2,
 * while a check that does not hold gives status 1. Installing also marks the current end of the
 * opened-link list, which the link check later starts from.
 */
#include "platform/script/ServiceCommands.h"

#include <cstddef>
#include <string>

#include "platform/core/Engine.h"
#include "platform/services/LinkOpener.h"
#include "platform/services/Reachability.h"
#include "platform/services/RewardedVideo.h"
#include "platform/script/ScriptRunner.h"

namespace kd {

namespace {

// Links opened before this index were opened before the script began.
std::size_t gLinksBefore = 0;

std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}

}  // namespace

void installServiceCommands() {
    // A second install moves this mark forward, so links opened before it no longer count.
    gLinksBefore = LinkOpener::opened().size();

    ScriptRunner::addCommand("net", [](ScriptCommandContext& c) {
        // The runner has checked the words by now; without an argument, at(0) would throw.
        const std::string& how = c.args.at(0).text;
        if (how == "online")
            Reachability::setOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
        else if (how == "offline")
            Reachability::setOverride(NetworkReachability::NotReachable);
        else
            return ScriptOutcome::error("net takes online or offline, not " + quoted(how));
        return ScriptOutcome::success();
    });

    ScriptRunner::addCommand("ad", [](ScriptCommandContext& c) {
        const std::string& how = c.args.at(0).text;
        if (how == "complete")
            RewardedVideo::setNext(RewardedVideo::Next::Complete);
        else if (how == "abort")
            RewardedVideo::setNext(RewardedVideo::Next::Abort);
        else if (how == "none")
            RewardedVideo::setNext(RewardedVideo::Next::None);
        else
            return ScriptOutcome::error("ad takes complete, abort or none, not " + quoted(how));
        return ScriptOutcome::success();
    });

    // The game asked to end (the menu's Quit); a script run records it and plays on.
    ScriptRunner::addCommand("expect quit", [](ScriptCommandContext& c) {
        bool want = c.args.at(0).text == "true";
        bool got = c.engine.quitRequested();
        if (want == got) return ScriptOutcome::success();
        return ScriptOutcome::failed(std::string("expected quit ") + (want ? "true" : "false") + ", got " +
                                     (got ? "true" : "false"));
    });

    ScriptRunner::addCommand("expect link", [](ScriptCommandContext& c) {
        const std::string& want = c.args.at(0).text;
        const std::vector<std::string>& all = LinkOpener::opened();
        // With a mark of 3 and five links, indexes 3 and 4 are searched. If the list has shrunk
        // below the mark, the mark means nothing and the search starts at 0.
        std::size_t from = gLinksBefore <= all.size() ? gLinksBefore : 0;
        for (std::size_t i = from; i < all.size(); ++i)
            if (all[i] == want) return ScriptOutcome::success();
        // Cannot wrap, since from never exceeds the size. Past the zero check, all.back() has an
        // element to name.
        std::size_t n = all.size() - from;
        if (n == 0) return ScriptOutcome::failed("expected link " + quoted(want) + ", got no link opened");
        return ScriptOutcome::failed("expected link " + quoted(want) + ", got " + std::to_string(n) +
                                     " other link" + (n == 1 ? "" : "s") + " (last " +
                                     quoted(all.back()) + ")");
    });
}

}  // namespace kd
