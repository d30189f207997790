// Reads every sample sprite file written by the Aseprite editor with korvel-dump and
// compares what it read with the sample's independent reference dump (*.ref.json), on
// every field our records carry. The reference names some fields differently (x for
// xPosition, from for fromFrame, ...); the mapping is spelled out below. Tilemap cels
// (type 3) and codes without a record kind must take the reader's error and
// unsupported-chunk paths while the rest of the file is read.
#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "tests/support/Samples.h"

namespace json = boost::json;
namespace fs = std::filesystem;

namespace {

// Chunk codes the reader turns into records. Any other code in a reference frame is expected to
// produce one unsupported-chunk line, yet still to appear in the read chunk list.
const std::set<std::int64_t> RECORD_CODES = {0x0004, 0x0011, 0x2004, 0x2005, 0x2006, 0x2007,
                                             0x2016, 0x2018, 0x2019, 0x2020, 0x2022};

// Reads a whole file as bytes. A file that cannot be opened yields an empty string.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Result of one dump run. status stays -1 when the pipe cannot be opened or the child does not
// exit normally.
struct DumpRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the dump tool through the shell. Its standard output is read from the pipe, and its
// standard error goes to a temporary file named with this process id. That file is read only after
// pclose, so it is complete.
DumpRun runDump(const fs::path& file) {
    DumpRun run;
    const fs::path errFile = fs::temp_directory_path() / ("korvel_samples_" + std::to_string(::getpid()) + ".err");
    // KORVEL_DUMP is a string literal joined to the command at compile time, and each path is
    // wrapped in single quotes.
    const std::string cmd = "'" KORVEL_DUMP "' '" + file.string() + "' 2>'" + errFile.string() + "'";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 65536> buf;
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) run.out.append(buf.data(), n);
    const int rc = ::pclose(pipe);
    // Only a normal exit gives a real exit code. A signal leaves -1, which the test reports as a
    // failed dump.
    run.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    run.err = slurp(errFile);
    fs::remove(errFile);
    return run;
}

// Turns any JSON number or bool into an integer, truncating doubles. Other kinds, such as null or
// text, become -999999, so a missing value shows as a mismatch in the message.
std::int64_t num(const json::value& v) {
    if (v.is_int64()) return v.as_int64();
    if (v.is_uint64()) return static_cast<std::int64_t>(v.as_uint64());
    if (v.is_double()) return static_cast<std::int64_t>(v.as_double());
    if (v.is_bool()) return v.as_bool() ? 1 : 0;
    return -999999;
}

// Parses text as base 16. strtoll-style parsing accepts an optional 0x prefix, and text without
// hex digits throws.
std::int64_t hexNum(const json::value& v) { return std::stoll(std::string(v.as_string()), nullptr, 16); }

// A missing key or a non-array value yields one shared empty array, so loops over it run zero
// times instead of throwing.
const json::array& arr(const json::object& o, const char* key) {
    static const json::array empty;
    auto it = o.find(key);
    return it != o.end() && it->value().is_array() ? it->value().as_array() : empty;
}

// Collects mismatches of one sample, each with where it was found.
class Diff {
public:
    // Compares through ::num, so an int, unsigned or double JSON value matches an equal integer.
    // The read value is printed in its JSON form.
    void num(const std::string& where, std::int64_t want, const json::value& got) {
        if (::num(got) != want) add(where, std::to_string(want), json::serialize(got));
    }
    // Exact JSON equality, so kind and content must both agree. A string never equals a number.
    void str(const std::string& where, const json::value& want, const json::value& got) {
        if (want != got) add(where, json::serialize(want), json::serialize(got));
    }
    // Records the message only when the check fails.
    void fact(const std::string& where, bool ok, const std::string& what) {
        if (!ok) _items.push_back(where + ": " + what);
    }
    void add(const std::string& where, const std::string& want, const std::string& got) {
        _items.push_back(where + ": reference " + want + ", read " + got);
    }
    const std::vector<std::string>& items() const { return _items; }

private:
    std::vector<std::string> _items;
};

// Where one read chunk sits. chunk points into the parsed dump, which must outlive the Record.
struct Record {
    int frame;
    int position;  // in the frame's chunks
    const json::object* chunk;
};

// Walks the reference section by section and records every difference in diff. at() throws when
// the read dump lacks a key the reference uses, which fails the test outright.
void compareSample(const json::object& ref, const json::object& got, const std::string& stderrText, Diff& diff) {
    // File header: same names; the reference writes magic as text.
    const auto& rh = ref.at("header").as_object();
    const auto& gh = got.at("header").as_object();
    for (const auto& [key, value] : rh) {
        if (key == "magic") diff.num("header.magic", hexNum(value), gh.at("magic"));
        else diff.num("header." + std::string(key), ::num(value), gh.at(key));
    }

    // Cels of the reference, grouped by frame in file order, to tell tilemap cels apart.
    std::map<int, std::vector<const json::object*>> refCelsByFrame;
    // Keeps reference cels in file order per frame, so the nth cel chunk (0x2005) of a frame lines
    // up with the nth cel of that frame.
    for (const auto& c : arr(ref, "cels")) refCelsByFrame[int(::num(c.at_pointer("/frame")))].push_back(&c.as_object());

    const auto& rframes = arr(ref, "frames");
    const auto& gframes = arr(got, "frames");
    // Frame counts are compared here. The loop below checks only the frames both sides have.
    diff.num("frames", std::int64_t(rframes.size()), json::value(gframes.size()));
    // Every read chunk by type code, with its frame and position, for the per-kind sections below.
    std::map<std::int64_t, std::vector<Record>> byType;
    int expectedInvalidCels = 0;
    std::map<std::int64_t, int> expectedUnsupported;
    for (std::size_t f = 0; f < std::min(rframes.size(), gframes.size()); ++f) {
        const auto& rf = rframes[f].as_object();
        const auto& gf = gframes[f].as_object();
        const auto& gfh = gf.at("header").as_object();
        const std::string where = "frame " + std::to_string(f);
        // The reference names the frame length bytes, and the read header names it size.
        diff.num(where + ".size", ::num(rf.at("bytes")), gfh.at("size"));
        diff.num(where + ".magic", hexNum(rf.at("magic")), gfh.at("magic"));
        for (const char* key : {"oldNumChunks", "numChunks", "duration"}) diff.num(where + "." + key, ::num(rf.at(key)), gfh.at(key));

        // The chunks we must have read: all but the tilemap cels.
        std::vector<std::pair<std::int64_t, std::int64_t>> expected;
        // Counts cel chunks in this frame. When the reference lists fewer cels than chunks, the
        // extra chunks count as non-tilemap.
        std::size_t celOrdinal = 0;
        for (const auto& rc : arr(rf, "chunks")) {
            const std::int64_t type = hexNum(rc.at_pointer("/type"));
            if (type == 0x2005) {
                const auto& cels = refCelsByFrame[int(f)];
                const bool tilemap = celOrdinal < cels.size() && ::num(cels[celOrdinal]->at("celType")) == 3;
                ++celOrdinal;
                // Tilemap cels must be missing from the read chunks and must each leave one
                // invalid-cel line instead.
                if (tilemap) {
                    ++expectedInvalidCels;
                    continue;
                }
            }
            // Codes without a record kind are still expected in the list with their size, plus one
            // unsupported line each.
            if (!RECORD_CODES.count(type)) ++expectedUnsupported[type];
            expected.emplace_back(type, ::num(rc.at_pointer("/size")));
        }
        const auto& gchunks = arr(gf, "chunks");
        std::vector<std::pair<std::int64_t, std::int64_t>> read;
        for (std::size_t p = 0; p < gchunks.size(); ++p) {
            const auto& c = gchunks[p].as_object();
            read.emplace_back(::num(c.at("type")), ::num(c.at("size")));
            byType[::num(c.at("type"))].push_back({int(f), int(p), &c});
        }
        // Order, type and size must all agree. On a mismatch both whole lists are printed as
        // decimal type/size pairs.
        if (read != expected) {
            std::string w, g;
            for (auto& [t, s] : expected) w += std::to_string(t) + "/" + std::to_string(s) + " ";
            for (auto& [t, s] : read) g += std::to_string(t) + "/" + std::to_string(s) + " ";
            diff.add(where + ".chunks (type/size)", w, g);
        }
    }

    // Diagnostic lines: one per tilemap cel and one per chunk without a record kind.
    {
        std::istringstream lines(stderrText);
        std::string line;
        int invalidCels = 0;
        std::map<std::int64_t, int> unsupported;
        while (std::getline(lines, line)) {
            // Each line must be an invalid-cel line, an unsupported-chunk line or nothing at all.
            // Anything else is a difference.
            if (line.ends_with(": Error: Invalid cel type: 3")) {
                ++invalidCels;
            } else if (auto at = line.find(": Unsupported chunk: 0x"); at != std::string::npos) {
                // 23 is the length of ": Unsupported chunk: 0x", so the parse starts at the hex
                // digits that follow it.
                ++unsupported[std::stoll(line.substr(at + 23), nullptr, 16)];
            } else {
                diff.fact("stderr", false, "unexpected line \"" + line + "\"");
            }
        }
        diff.num("diagnostics Invalid cel type: 3", expectedInvalidCels, json::value(invalidCels));
        // Map equality needs the same codes with the same counts. For example, two 0x2021 chunks
        // in the reference need exactly two lines naming 0x2021.
        diff.fact("diagnostics Unsupported chunk", unsupported == expectedUnsupported,
                  "unsupported-chunk lines differ from the codes without a record kind");
    }

    // Joins the read records of several codes and sorts them by frame, then position, so that
    // 0x0004 and 0x0011 records come out in file order.
    auto records = [&](std::initializer_list<std::int64_t> types) {
        std::vector<Record> out;
        for (auto t : types) out.insert(out.end(), byType[t].begin(), byType[t].end());
        std::stable_sort(out.begin(), out.end(), [](const Record& a, const Record& b) {
            return a.frame != b.frame ? a.frame < b.frame : a.position < b.position;
        });
        return out;
    };
    // Records a count mismatch and returns the smaller count, so the loops compare only the common
    // prefix.
    auto sameCount = [&](const std::string& what, std::size_t want, std::size_t got) {
        diff.num(what + " count", std::int64_t(want), json::value(got));
        return std::min(want, got);
    };

    // Layers: type is layerType.
    {
        const auto& rl = arr(ref, "layers");
        const auto gl = records({0x2004});
        for (std::size_t i = 0, n = sameCount("layers", rl.size(), gl.size()); i < n; ++i) {
            const auto& r = rl[i].as_object();
            const auto& g = *gl[i].chunk;
            const std::string w = "layer " + std::to_string(i);
            // The reference frame must equal the frame the record was read in, taken from its
            // location rather than a field.
            diff.num(w + ".frame", ::num(r.at("frame")), json::value(gl[i].frame));
            // Pairs of reference key and read key. Only type differs in name.
            for (auto [rk, gk] : {std::pair{"flags", "flags"}, {"type", "layerType"}, {"childLevel", "childLevel"},
                                  {"defaultWidth", "defaultWidth"}, {"defaultHeight", "defaultHeight"},
                                  {"blendMode", "blendMode"}, {"opacity", "opacity"}})
                diff.num(w + "." + gk, ::num(r.at(rk)), g.at(gk));
            diff.str(w + ".name", r.at("name"), g.at("name"));
        }
    }
    // Cels other than tilemap cels: x, y are xPosition, yPosition.
    {
        // Reference cels without tilemap ones, matched to read cel records by position, since
        // tilemap cels yield no record.
        std::vector<const json::object*> rc;
        for (const auto& c : arr(ref, "cels"))
            if (::num(c.at_pointer("/celType")) != 3) rc.push_back(&c.as_object());
        const auto gc = records({0x2005});
        for (std::size_t i = 0, n = sameCount("cels", rc.size(), gc.size()); i < n; ++i) {
            const auto& r = *rc[i];
            const auto& g = *gc[i].chunk;
            // The label uses the reference's own cel index, so it stays stable when tilemap cels
            // are skipped.
            const std::string w = "cel " + std::to_string(::num(r.at("index")));
            diff.num(w + ".frame", ::num(r.at("frame")), json::value(gc[i].frame));
            for (auto [rk, gk] : {std::pair{"layerIndex", "layerIndex"}, {"x", "xPosition"}, {"y", "yPosition"},
                                  {"opacity", "opacity"}, {"celType", "celType"}})
                diff.num(w + "." + gk, ::num(r.at(rk)), g.at(gk));
            // Cel type 1 links to another frame and carries no pixels, so its raw length and
            // checksum must read as null. Other cels compare their size, raw length and checksum.
            if (::num(r.at("celType")) == 1) {
                diff.num(w + ".linkedFrame", ::num(r.at("linkedFrame")), g.at("linkedFrame"));
                diff.fact(w + ".rawData", g.at("rawLength").is_null() && g.at("crc32").is_null(), "linked cel has pixels");
            } else {
                for (const char* k : {"width", "height", "rawLength"}) diff.num(w + "." + k, ::num(r.at(k)), g.at(k));
                diff.str(w + ".crc32", r.at("crc32"), g.at("crc32"));
            }
        }
    }
    // Cel extras and masks are compared only by count.
    sameCount("celExtras", arr(ref, "celExtras").size(), records({0x2006}).size());
    sameCount("masks", arr(ref, "masks").size(), records({0x2016}).size());
    // Tags: from, to, direction, name, color (hex text red, green, blue).
    {
        std::vector<const json::object*> gt;
        // Tags of every tag chunk are flattened in file order to match the reference's single
        // list.
        for (const auto& rec : records({0x2018}))
            for (const auto& t : rec.chunk->at("tags").as_array()) gt.push_back(&t.as_object());
        const auto& rt = arr(ref, "tags");
        for (std::size_t i = 0, n = sameCount("tags", rt.size(), gt.size()); i < n; ++i) {
            const auto& r = rt[i].as_object();
            const auto& g = *gt[i];
            const std::string w = "tag " + std::to_string(i);
            for (auto [rk, gk] : {std::pair{"from", "fromFrame"}, {"to", "toFrame"}, {"direction", "animDirection"}})
                diff.num(w + "." + gk, ::num(r.at(rk)), g.at(gk));
            diff.str(w + ".tagName", r.at("name"), g.at("tagName"));
            // The reference colour is hex text RRGGBB. The read tagColor is the bytes red, green,
            // blue taken as a signed 24-bit little-endian number. For example, FF0080 gives 255 +
            // 128*65536 - 16777216 = -8388353.
            const std::int64_t rgb = hexNum(r.at("color"));
            const std::int64_t red = rgb >> 16 & 0xFF, green = rgb >> 8 & 0xFF, blue = rgb & 0xFF;
            diff.num(w + ".tagColor", red + 256 * green + 65536 * blue - (blue >= 128 ? 16777216 : 0), g.at("tagColor"));
        }
    }
    // Palettes: size, first, last are paletteSize, firstColorIndex, lastColorIndex.
    {
        const auto& rp = arr(ref, "palettes");
        const auto gp = records({0x2019});
        for (std::size_t i = 0, n = sameCount("palettes", rp.size(), gp.size()); i < n; ++i) {
            const auto& r = rp[i].as_object();
            const auto& g = *gp[i].chunk;
            const std::string w = "palette " + std::to_string(i);
            diff.num(w + ".frame", ::num(r.at("frame")), json::value(gp[i].frame));
            for (auto [rk, gk] : {std::pair{"size", "paletteSize"}, {"first", "firstColorIndex"}, {"last", "lastColorIndex"}})
                diff.num(w + "." + gk, ::num(r.at(rk)), g.at(gk));
            const auto& re = arr(r, "entries");
            const auto& ge = g.at("entries").as_array();
            // Entries are matched by position. The reference keeps channels in an rgba array in
            // red, green, blue, alpha order.
            for (std::size_t e = 0, m = sameCount(w + " entries", re.size(), ge.size()); e < m; ++e) {
                const auto& rr = re[e].as_object();
                const auto& gg = ge[e].as_object();
                const std::string we = w + " entry " + std::to_string(e);
                diff.num(we + ".index", ::num(rr.at("index")), gg.at("index"));
                diff.num(we + ".flags", ::num(rr.at("flags")), gg.at("flags"));
                const auto& rgba = rr.at("rgba").as_array();
                int k = 0;
                for (const char* c : {"red", "green", "blue", "alpha"}) diff.num(we + "." + c, ::num(rgba[k++]), gg.at(c));
            }
        }
    }
    // Old palettes: skip and count are skipEntries and the number of colours read;
    // the reference's entries are the colours numbered through the skips.
    {
        // Only reference old palettes whose type text parses to 0x0004 or 0x0011 are kept,
        // matching the two codes read below.
        std::vector<const json::object*> ro;
        for (const auto& o : arr(ref, "oldPalettes")) {
            const auto t = hexNum(o.at_pointer("/type"));
            if (t == 0x0004 || t == 0x0011) ro.push_back(&o.as_object());
        }
        const auto go = records({0x0004, 0x0011});
        for (std::size_t i = 0, n = sameCount("oldPalettes", ro.size(), go.size()); i < n; ++i) {
            const auto& r = *ro[i];
            const auto& g = *go[i].chunk;
            const std::string w = "oldPalette " + std::to_string(i);
            diff.num(w + ".type", hexNum(r.at("type")), g.at("type"));
            const auto& rpk = arr(r, "packets");
            const auto& gpk = g.at("packets").as_array();
            std::vector<std::pair<std::int64_t, json::value>> colors;
            std::int64_t index = 0;
            for (std::size_t p = 0, m = sameCount(w + " packets", rpk.size(), gpk.size()); p < m; ++p) {
                const auto& gg = gpk[p].as_object();
                diff.num(w + " packet.skipEntries", ::num(rpk[p].at_pointer("/skip")), gg.at("skipEntries"));
                diff.num(w + " packet.colors", ::num(rpk[p].at_pointer("/count")), gg.at("colors"));
                // The running index advances by the read skip, then by one per colour. For
                // example, skip 3 with 2 colours gives 3 and 4, and a next skip of 1 puts its
                // first colour at 6.
                index += ::num(gg.at("skipEntries"));
                for (const auto& c : gg.at("rgb").as_array()) colors.emplace_back(index++, c);
            }
            const auto& re = arr(r, "entries");
            // Each numbered colour must match the reference entry at the same position, both in
            // index and in rgb JSON.
            for (std::size_t e = 0, m = sameCount(w + " colours", re.size(), colors.size()); e < m; ++e) {
                diff.num(w + " colour index", ::num(re[e].at_pointer("/index")), json::value(colors[e].first));
                diff.str(w + " colour " + std::to_string(e), re[e].at_pointer("/rgb"), colors[e].second);
            }
        }
    }
    // Colour profiles: type is colorProfileType.
    {
        const auto& rp = arr(ref, "colorProfiles");
        const auto gp = records({0x2007});
        for (std::size_t i = 0, n = sameCount("colorProfiles", rp.size(), gp.size()); i < n; ++i) {
            const auto& r = rp[i].as_object();
            const auto& g = *gp[i].chunk;
            diff.num("colorProfile.colorProfileType", ::num(r.at("type")), g.at("colorProfileType"));
            diff.num("colorProfile.flags", ::num(r.at("flags")), g.at("flags"));
            // Gamma is compared as doubles within 1e-9 rather than exactly.
            diff.fact("colorProfile.gamma", std::abs(r.at("gamma").to_number<double>() - g.at("gamma").to_number<double>()) < 1e-9,
                      "gamma differs");
        }
    }
    // Slices: keys are sliceKeys; frame, x, y are frameNumber, xOrigin, yOrigin; the
    // centre and pivot blocks are nested in the reference and 0 when absent.
    {
        const auto& rs = arr(ref, "slices");
        const auto gs = records({0x2022});
        for (std::size_t i = 0, n = sameCount("slices", rs.size(), gs.size()); i < n; ++i) {
            const auto& r = rs[i].as_object();
            const auto& g = *gs[i].chunk;
            const std::string w = "slice " + std::to_string(i);
            diff.num(w + ".flags", ::num(r.at("flags")), g.at("flags"));
            diff.num(w + ".reserved", ::num(r.at("reserved")), g.at("reserved"));
            diff.str(w + ".name", r.at("name"), g.at("name"));
            const auto& rk = arr(r, "keys");
            const auto& gk = g.at("sliceKeys").as_array();
            diff.num(w + ".numSliceKeys", std::int64_t(rk.size()), g.at("numSliceKeys"));
            // The read flags must be set only when the reference flag bit is set and there is at
            // least one key: bit 0 for nine-slices, bit 1 for pivot.
            diff.num(w + ".has9Slices", (::num(r.at("flags")) & 1) && !rk.empty(), g.at("has9Slices"));
            diff.num(w + ".hasPivot", ((::num(r.at("flags")) & 2) != 0) && !rk.empty(), g.at("hasPivot"));
            for (std::size_t k = 0, m = sameCount(w + " keys", rk.size(), gk.size()); k < m; ++k) {
                const auto& rr = rk[k].as_object();
                const auto& gg = gk[k].as_object();
                const std::string wk = w + " key " + std::to_string(k);
                for (auto [rn, gn] : {std::pair{"frame", "frameNumber"}, {"x", "xOrigin"}, {"y", "yOrigin"},
                                      {"width", "width"}, {"height", "height"}})
                    diff.num(wk + "." + gn, ::num(rr.at(rn)), gg.at(gn));
                // Returns the nested block when the key holds an object. Otherwise the read fields
                // are expected to be 0.
                auto block = [&](const char* name) -> const json::object* {
                    auto it = rr.find(name);
                    return it != rr.end() && it->value().is_object() ? &it->value().as_object() : nullptr;
                };
                const json::object* center = block("center");
                const json::object* pivot = block("pivot");
                for (auto [rn, gn] : {std::pair{"x", "xCenter"}, {"y", "yCenter"}, {"width", "centerWidth"}, {"height", "centerHeight"}})
                    diff.num(wk + "." + gn, center ? ::num(center->at(rn)) : 0, gg.at(gn));
                for (auto [rn, gn] : {std::pair{"x", "xPivot"}, {"y", "yPivot"}})
                    diff.num(wk + "." + gn, pivot ? ::num(pivot->at(rn)) : 0, gg.at(gn));
            }
        }
    }
    // User data: colour is [red, green, blue, alpha]; each attaches to the chunk read
    // right before it, whose kind must fit the reference's owner.
    {
        // Reference owner names mapped to the codes that may come right before the user data
        // record. 0x2020 permits user data that follows other user data.
        const std::map<std::string, std::set<std::int64_t>> ownerTypes = {
            {"layer", {0x2004}}, {"cel", {0x2005}}, {"slice", {0x2022}}, {"tag", {0x2018, 0x2020}},
            {"tileset", {0x2023}}, {"tile", {0x2023, 0x2020}}};
        const auto& ru = arr(ref, "userData");
        const auto gu = records({0x2020});
        for (std::size_t i = 0, n = sameCount("userData", ru.size(), gu.size()); i < n; ++i) {
            const auto& r = ru[i].as_object();
            const auto& g = *gu[i].chunk;
            const std::string w = "userData " + std::to_string(i);
            diff.num(w + ".frame", ::num(r.at("frame")), json::value(gu[i].frame));
            diff.num(w + ".flags", ::num(r.at("flags")), g.at("flags"));
            auto text = r.find("text");
            diff.str(w + ".text", text != r.end() ? text->value() : json::value(nullptr), g.at("text"));
            auto color = r.find("color");
            int k = 0;
            for (const char* c : {"red", "green", "blue", "alpha"}) {
                const std::int64_t want = color != r.end() && color->value().is_array() ? ::num(color->value().as_array()[k]) : 0;
                diff.num(w + "." + c, want, g.at(c));
                ++k;
            }
            // The frame index is in range because byType only holds records from frames both sides
            // have.
            const auto& chunks = gframes[gu[i].frame].as_object().at("chunks").as_array();
            const int p = gu[i].position;
            // A record that opens its frame has no chunk before it, so the reference must give its
            // owner as sprite.
            if (p == 0) {
                diff.fact(w + " owner", r.at("owner").as_array()[0] == "sprite", "first chunk of its frame but owned");
                continue;
            }
            const auto& prev = chunks[p - 1].as_object();
            // The chunk before must point back to this record through its userData field, which
            // holds the record's position.
            diff.num(w + " link from the chunk before", p, prev.at("userData"));
            const std::string owner(r.at("owner").as_array()[0].as_string());
            // Owner names missing from the map skip the kind check.
            if (auto it = ownerTypes.find(owner); it != ownerTypes.end())
                diff.fact(w + " owner", it->second.count(::num(prev.at("type"))) != 0,
                          "follows chunk type " + std::to_string(::num(prev.at("type"))) + " but belongs to a " + owner);
        }
    }
}

fs::path samplesDir() { return fs::path(KORVEL_SAMPLES_DIR); }

TEST(KorvelSamples, EverySampleMatchesItsReference) {
    const fs::path dir = samplesDir();
    QX_REQUIRE_SAMPLES(dir);
    std::vector<fs::path> refs;
    // Every *.ref.json under the directory, sorted so the samples run and report in a fixed order.
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.path().string().ends_with(".ref.json")) refs.push_back(e.path());
    std::sort(refs.begin(), refs.end());
    ASSERT_FALSE(refs.empty()) << "no *.ref.json under " << dir;

    int matching = 0;
    for (const auto& refPath : refs) {
        // stem() twice drops .json, then .ref. For example, a.aseprite.ref.json becomes
        // a.aseprite.
        const fs::path sprite = refPath.parent_path() / refPath.stem().stem();  // strip .ref.json
        const std::string name = fs::relative(sprite, dir).string();
        const DumpRun run = runDump(sprite);
        // ASSERT ends the whole test at the first dump that fails, and the remaining samples are
        // not run.
        ASSERT_EQ(0, run.status) << name << ": korvel-dump failed: " << run.err;
        const json::value got = json::parse(run.out);
        const json::value ref = json::parse(slurp(refPath));
        Diff diff;
        compareSample(ref.as_object(), got.as_object(), run.err, diff);
        // Each difference is its own failure, and the loop goes on to the next sample.
        for (const auto& item : diff.items()) ADD_FAILURE() << name << ": " << item;
        if (diff.items().empty()) ++matching;
    }
    std::cout << matching << " of " << refs.size() << " samples match their reference on every field\n";
}

}  // namespace
