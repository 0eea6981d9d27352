/*
 * Builds an AnimeFile from JSON by walking down from the root: lists, then animes, their patterns
 * and their commands, with absent optional keys taking the defaults given at each lookup.
 * ReadAnimeJsonFile only loads the text and hands it to ParseAnimeJson, where library exceptions
 * become SourceError. Number ranges are not checked here; WriteAnime does that.
 */
#include "AnimeJson.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace anime {
namespace {

using nlohmann::json;

Command ParseCommand(const json& j) {
    Command c;
    c.frame = j.value("frame", 0);
    // Unlike frame and args, the opcode has no default: at() throws when the key is missing.
    c.opcode = j.at("op").get<int>();
    c.args = j.value("args", std::vector<float>{});
    if (j.contains("text")) c.text = j.at("text").get<std::string>();
    return c;
}

Pattern ParsePattern(const json& j) {
    Pattern p;
    p.length = j.value("length", 0);
    if (j.contains("next")) {
        const json& next = j.at("next");
        // Both numbers must be given together; without the key, Pattern's own -1, -1 stay.
        if (!next.is_array() || next.size() != 2) throw SourceError("\"next\" must be [anime, pattern]");
        p.nextAnime = next[0].get<int>();
        p.nextPattern = next[1].get<int>();
    }
    for (const json& c : j.value("commands", json::array())) p.commands.push_back(ParseCommand(c));
    return p;
}

AnimeFile ParseRoot(const json& root) {
    AnimeFile f;
    f.textures = root.value("textures", std::vector<std::string>{});
    for (const json& s : root.value("sprites", json::array())) {
        f.sprites.push_back({s.value("texture", 0), s.value("x", 0.0f), s.value("y", 0.0f), s.value("w", 0.0f),
                             s.value("h", 0.0f)});
    }
    f.models = root.value("models", std::vector<std::string>{});
    for (const json& s : root.value("sounds", json::array())) {
        f.sounds.push_back({s.at("name").get<std::string>(), s.value("channels", 2)});
    }
    for (const json& a : root.value("animes", json::array())) {
        Anime anime;
        for (const json& p : a.value("patterns", json::array())) anime.patterns.push_back(ParsePattern(p));
        f.animes.push_back(std::move(anime));
    }
    return f;
}

}  // namespace

AnimeFile ParseAnimeJson(const std::string& text) {
    try {
        return ParseRoot(json::parse(text));
    } catch (const json::exception& e) {
        // Covers bad syntax, missing required keys and wrong types alike. A SourceError from
        // ParsePattern is no json::exception and passes through unchanged.
        throw SourceError(e.what());
    }
}

AnimeFile ReadAnimeJsonFile(const std::string& path) {
    std::ifstream f(path);
    if (!f) throw SourceError("cannot open " + path);
    std::stringstream ss;
    // An empty file yields an empty string, which the parser rejects.
    ss << f.rdbuf();
    return ParseAnimeJson(ss.str());
}

}  // namespace anime
