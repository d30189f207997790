// korvel-dump FILE: reads one sprite file with the korvel reader and prints what it
// read as JSON on standard output, under the records' own field names. Diagnostic lines
// of the reader go to standard error; an error that ends the reading is printed there
// and the program exits with status 1.
#include <boost/json.hpp>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <zlib.h>

#include "korvel/Korvel.h"
#include "korvel/Trace.h"
#include "korvel/chunks/CelChunk.h"
#include "korvel/chunks/CelExtraChunk.h"
#include "korvel/chunks/ColorProfileChunk.h"
#include "korvel/chunks/LayerChunk.h"
#include "korvel/chunks/MaskChunk.h"
#include "korvel/chunks/OldPaleteChunk.h"
#include "korvel/chunks/PaletteChunk.h"
#include "korvel/chunks/SliceChunk.h"
#include "korvel/chunks/TagsChunk.h"
#include "korvel/chunks/UserDataChunk.h"

namespace json = boost::json;
using namespace korvel;
using namespace korvel::chunks;

namespace {

// Texts are kept as the file stores them; JSON needs valid UTF-8, so bytes that do not
// form a valid sequence are shown as U+FFFD.
std::string validUtf8(const std::string& s) {
    std::string out;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the sequence length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and
        // 11110xxx is 4; continuation bytes and leads from 0xF8 up get 0, which marks them
        // invalid.
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // A sequence must fit inside the string, and each of its following bytes must have the
        // form 10xxxxxx.
        bool ok = n != 0 && i + n <= s.size();
        for (std::size_t k = 1; ok && k < n; ++k) ok = (static_cast<unsigned char>(s[i + k]) >> 6) == 0x2;
        if (ok && n > 1) {
            // The mask keeps the lead byte's payload bits: 0x7F >> 2 = 0x1F for two-byte leads,
            // 0x0F for three and 0x07 for four.
            std::uint32_t cp = c & (0x7F >> n);
            for (std::size_t k = 1; k < n; ++k) cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
            static constexpr std::uint32_t MIN[] = {0, 0, 0x80, 0x800, 0x10000};
            // Rejects overlong forms, values past U+10FFFF and surrogates: for example C0 80
            // decodes to 0, which is below the two-byte minimum of 0x80.
            ok = cp >= MIN[n] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        }
        if (ok) {
            out.append(s, i, n);
            i += n;
        } else {
            // Each bad byte becomes one U+FFFD, and scanning resumes at the next byte, so a broken
            // sequence also costs its continuation bytes one replacement each.
            out.append("\xEF\xBF\xBD");
            ++i;
        }
    }
    return out;
}

// An absent text becomes JSON null, which stays distinct from an empty string.
json::value text(const std::optional<std::string>& s) {
    return s ? json::value(validUtf8(*s)) : json::value(nullptr);
}

// The CRC-32 from zlib, printed as eight lowercase hex digits with leading zeros.
std::string crc32Hex(const Bytes& bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // crc32 takes a 32-bit length; feed large buffers in parts.
    std::size_t done = 0;
    while (done < bytes.size()) {
        // Parts of at most 2^30 bytes fit in uInt whatever the platform's width for it.
        const std::size_t n = std::min<std::size_t>(bytes.size() - done, 1u << 30);
        crc = crc32(crc, bytes.data() + done, static_cast<uInt>(n));
        done += n;
    }
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08lx", static_cast<unsigned long>(crc));
    return buf;
}

// Every header field goes out under the reader's own field name, so the output can be compared
// field by field with the records.
json::object dumpHeader(const KorvelHeader& h) {
    return {{"fileSize", h.fileSize},         {"magic", h.magic},
            {"frames", h.frames},             {"width", h.width},
            {"height", h.height},             {"colorDepth", h.colorDepth},
            {"flags", h.flags},               {"speed", h.speed},
            {"paletteEntry", h.paletteEntry}, {"colorsNumber", h.colorsNumber},
            {"pixelWidth", h.pixelWidth},     {"pixelHeight", h.pixelHeight},
            {"gridX", h.gridX},               {"gridY", h.gridY},
            {"gridWidth", h.gridWidth},       {"gridHeight", h.gridHeight}};
}

// Tries each record type in turn with dynamic_cast, and the first match adds its fields to o. A
// record of any other type keeps only the common fields that dump writes.
void dumpRecord(const Chunk& chunk, json::object& o) {
    if (auto* c = dynamic_cast<const LayerChunk*>(&chunk)) {
        o["flags"] = c->flags;
        o["layerType"] = c->layerType;
        o["childLevel"] = c->childLevel;
        o["defaultWidth"] = c->defaultWidth;
        o["defaultHeight"] = c->defaultHeight;
        o["blendMode"] = c->blendMode;
        o["opacity"] = c->opacity;
        o["name"] = validUtf8(c->name);
    } else if (auto* c = dynamic_cast<const CelChunk*>(&chunk)) {
        o["layerIndex"] = c->layerIndex;
        o["xPosition"] = c->xPosition;
        o["yPosition"] = c->yPosition;
        o["opacity"] = c->opacity;
        o["celType"] = c->celType;
        o["width"] = c->width;
        o["height"] = c->height;
        o["linkedFrame"] = c->linkedFrame;
        // The raw length and CRC are null when the cel has no raw data, and the compressed length
        // is null when it has no compressed data, so absence is visible in the output.
        o["rawLength"] = c->rawData ? json::value(c->rawData->size()) : json::value(nullptr);
        o["crc32"] = c->rawData ? json::value(crc32Hex(*c->rawData)) : json::value(nullptr);
        o["compressedLength"] =
            c->compressedData ? json::value(c->compressedData->size()) : json::value(nullptr);
    } else if (auto* c = dynamic_cast<const CelExtraChunk*>(&chunk)) {
        o["flags"] = c->flags;
        o["preciseXPosition"] = c->preciseXPosition;
        o["preciseYPosition"] = c->preciseYPosition;
        o["widthInSprite"] = c->widthInSprite;
        o["heightInSprite"] = c->heightInSprite;
    } else if (auto* c = dynamic_cast<const ColorProfileChunk*>(&chunk)) {
        o["colorProfileType"] = c->colorProfileType;
        o["flags"] = c->flags;
        o["gamma"] = c->gamma;
    } else if (auto* c = dynamic_cast<const MaskChunk*>(&chunk)) {
        o["xPosition"] = c->xPosition;
        o["yPosition"] = c->yPosition;
        o["width"] = c->width;
        o["height"] = c->height;
    } else if (auto* c = dynamic_cast<const TagsChunk*>(&chunk)) {
        o["numTags"] = c->numTags;
        json::array tags;
        for (const auto& t : c->tags) {
            tags.push_back(json::object{{"fromFrame", t->fromFrame},
                                        {"toFrame", t->toFrame},
                                        {"animDirection", t->animDirection},
                                        {"tagColor", t->tagColor},
                                        {"extraByte", t->extraByte},
                                        {"tagName", validUtf8(t->tagName)}});
        }
        o["tags"] = std::move(tags);
    } else if (auto* c = dynamic_cast<const PaletteChunk*>(&chunk)) {
        o["paletteSize"] = c->paletteSize;
        o["firstColorIndex"] = c->firstColorIndex;
        o["lastColorIndex"] = c->lastColorIndex;
        json::array entries;
        // Entries are keyed by their palette index, which is written beside each colour.
        for (const auto& [index, e] : c->entries) {
            entries.push_back(json::object{{"index", index},
                                           {"flags", e.flags},
                                           {"red", e.red},
                                           {"green", e.green},
                                           {"blue", e.blue},
                                           {"alpha", e.alpha},
                                           {"name", text(e.name)}});
        }
        o["entries"] = std::move(entries);
    } else if (auto* c = dynamic_cast<const OldPaleteChunk*>(&chunk)) {
        o["numPackets"] = c->numPackets;
        json::array packets;
        for (const auto& p : c->packets) {
            json::array colors;
            // Each decoded colour is written as a [red, green, blue] array.
            for (const auto& col : p.colors) colors.push_back(json::array{col.red, col.green, col.blue});
            packets.push_back(json::object{
                {"skipEntries", p.skipEntries}, {"numColors", p.numColors}, {"colors", p.colors.size()},
                {"rgb", std::move(colors)}});
        }
        o["packets"] = std::move(packets);
    } else if (auto* c = dynamic_cast<const UserDataChunk*>(&chunk)) {
        o["flags"] = c->flags;
        o["text"] = text(c->text);
        o["hasText"] = c->hasText;
        o["hasColor"] = c->hasColor;
        o["red"] = c->red;
        o["green"] = c->green;
        o["blue"] = c->blue;
        o["alpha"] = c->alpha;
    } else if (auto* c = dynamic_cast<const SliceChunk*>(&chunk)) {
        o["numSliceKeys"] = c->numSliceKeys;
        o["flags"] = c->flags;
        o["reserved"] = c->reserved;
        o["name"] = validUtf8(c->name);
        o["has9Slices"] = c->has9Slices;
        o["hasPivot"] = c->hasPivot;
        json::array keys;
        for (const auto& k : c->sliceKeys) {
            keys.push_back(json::object{{"frameNumber", k.frameNumber}, {"xOrigin", k.xOrigin},
                                        {"yOrigin", k.yOrigin},         {"width", k.width},
                                        {"height", k.height},           {"xCenter", k.xCenter},
                                        {"yCenter", k.yCenter},         {"centerWidth", k.centerWidth},
                                        {"centerHeight", k.centerHeight}, {"xPivot", k.xPivot},
                                        {"yPivot", k.yPivot}});
        }
        o["sliceKeys"] = std::move(keys);
    }
}

// Position of a record in its frame's chunks, for the userData and extra links.
json::value positionOf(const Frame& frame, const Chunk* target) {
    // A missing link is null, and so is a target that is not among this frame's records.
    if (!target) return nullptr;
    for (std::size_t i = 0; i < frame.chunks.size(); ++i) {
        // Matching is by pointer identity, so the position is the linked record's index in
        // frame.chunks.
        if (frame.chunks[i].get() == target) return i;
    }
    return nullptr;
}

json::object dump(const Korvel& korvel) {
    json::array frames;
    for (const auto& frame : korvel.frames) {
        const FrameHeader& h = frame->header;
        json::array chunks;
        for (const auto& chunk : frame->chunks) {
            // Every record gets its type, type name and size before the type-specific fields are
            // added.
            json::object o{{"type", chunk->header.type},
                           {"typeName", text(chunk->header.typeName)},
                           {"size", chunk->header.size}};
            dumpRecord(*chunk, o);
            o["userData"] = positionOf(*frame, chunk->userData.get());
            // Only cels carry an extra link; other records get no extra key at all.
            if (auto* cel = dynamic_cast<const CelChunk*>(chunk.get())) o["extra"] = positionOf(*frame, cel->extra.get());
            chunks.push_back(std::move(o));
        }
        frames.push_back(json::object{{"header", json::object{{"size", h.size},
                                                              {"magic", h.magic},
                                                              {"oldNumChunks", h.oldNumChunks},
                                                              {"duration", h.duration},
                                                              {"numChunks", h.numChunks}}},
                                      {"chunks", std::move(chunks)}});
    }
    // The reader's header is dereferenced without a check, so it must be present.
    return {{"header", dumpHeader(*korvel.header)}, {"frames", std::move(frames)}};
}

}  // namespace

int main(int argc, char** argv) {
    // A wrong argument count exits with status 2, apart from the status 1 used for file and read
    // errors.
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvel-dump FILE\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "korvel-dump: cannot open %s\n", argv[1]);
        return 1;
    }
    // The bytes are read whole and handed to the reader through a shared pointer to const.
    auto bytes = std::make_shared<Bytes>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());

    // Each diagnostic line of the reader is printed as source:line: message on standard error,
    // leaving standard output to the JSON.
    setTraceSink([](std::string_view src, int line, std::string_view message) {
        std::fprintf(stderr, "%.*s:%d: %.*s\n", int(src.size()), src.data(), line, int(message.size()),
                     message.data());
    });
    // The catch clauses are tried in order, so end-of-data and out-of-bounds errors each get their
    // own label before the general KorvelError case.
    try {
        auto korvel = Korvel::fromBytes(std::shared_ptr<const Bytes>(std::move(bytes)));
        // The JSON is printed on a single line followed by a newline.
        std::cout << json::serialize(dump(*korvel)) << '\n';
    } catch (const EndOfData& e) {
        std::fprintf(stderr, "korvel-dump: %s: end of data: %s\n", argv[1], e.what());
        return 1;
    } catch (const OutOfBounds& e) {
        std::fprintf(stderr, "korvel-dump: %s: out of bounds: %s\n", argv[1], e.what());
        return 1;
    } catch (const KorvelError& e) {
        std::fprintf(stderr, "korvel-dump: %s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
