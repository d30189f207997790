// The wire format. A state message is written by hand straight from the room, in
// the keys' order and without white space; a client's message is read by a
// streaming (SAX) handler over Boost.JSON's parser, which sees every key of the top
// object, so a repeated key counts in order, and no document is built.
#include "src/message.h"

#include <charconv>
#include <utility>

#include <boost/json/basic_parser_impl.hpp>

#include "src/ascii.h"
#include "src/room.h"

namespace wendle {
namespace {

void appendInt(std::string& out, int64_t v) {
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
}

void appendBool(std::string& out, bool v) { out += v ? "true" : "false"; }

// Ids are decimal digits only, so they need no escaping.
void appendString(std::string& out, const std::string& s) {
    out.push_back('"');
    out += s;
    out.push_back('"');
}

// The entries of `list` as objects of two integer keys, comma-separated: `first`
// and `second` open each key; `values` gives an entry's two values.
template <class List, class Values>
void appendPairs(std::string& out, const List& list, const char* first, const char* second, Values values) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) out.push_back(',');
        auto [a, b] = values(list[i]);
        out += first;
        appendInt(out, a);
        out += second;
        appendInt(out, b);
        out.push_back('}');
    }
}

}  // namespace

std::string encodeRoomPart(const Room& room, const std::vector<std::shared_ptr<Player>>& players) {
    const std::vector<RoomItem>& items = room.Items;
    std::string out;
    out.reserve(256 + items.size() * 16 + players.size() * 256);
    out += "{\"id\":";
    appendString(out, room.Id);
    out += ",\"items\":[";
    appendPairs(out, items, "{\"i\":", ",\"t\":",
                [](const RoomItem& item) { return std::pair(item.Index, item.Type); });
    out += "],\"size\":";
    appendInt(out, room.Size);
    out += ",\"players\":[";
    for (size_t i = 0; i < players.size(); ++i) {
        const Player& p = *players[i];
        if (i) out.push_back(',');
        out += "{\"id\":";
        appendString(out, p.Id);
        out += ",\"roomId\":";
        appendString(out, p.RoomId);
        out += ",\"color\":";
        appendInt(out, p.Color);
        out += ",\"speed\":";
        appendInt(out, p.Speed);
        out += ",\"updatedAt\":";
        appendInt(out, p.UpdatedAt);
        out += ",\"x\":";
        appendInt(out, p.X);
        out += ",\"y\":";
        appendInt(out, p.Y);
        out += ",\"dx\":";
        appendInt(out, p.Dx);
        out += ",\"dy\":";
        appendInt(out, p.Dy);
        out += ",\"tail\":[";
        appendPairs(out, p.Tail, "{\"x\":", ",\"y\":", [](const XY& c) { return std::pair(c.X, c.Y); });
        out += "],\"gameOver\":";
        appendBool(out, p.GameOver);
        out.push_back('}');
    }
    out += "],\"maxPlayers\":";
    appendInt(out, room.MaxPlayers);
    out += ",\"isClosed\":";
    appendBool(out, room.IsClosed);
    out.push_back('}');
    return out;
}

std::string encodeWsData(const WsData& data, const std::string& encodedRoom) {
    std::string out;
    out.reserve(encodedRoom.size() + 64);
    out += "{\"playerId\":";
    appendString(out, data.PlayerId);
    out += ",\"now\":";
    appendInt(out, data.Now);
    out += ",\"room\":";
    out += encodedRoom;
    out += "}\n";
    return out;
}

// Decoding a client's message.
namespace {

namespace json = boost::json;
using boost::system::error_code;

// The handler's own errors, carried out of the parser as one generic code.
enum class Fault { NONE, NOT_OBJECT, NOT_INTEGER };

struct Handler {
    static constexpr std::size_t max_array_size = static_cast<std::size_t>(-1);
    static constexpr std::size_t max_object_size = static_cast<std::size_t>(-1);
    static constexpr std::size_t max_string_size = static_cast<std::size_t>(-1);
    static constexpr std::size_t max_key_size = static_cast<std::size_t>(-1);

    size_t depth = 0;          // nesting of the value being read; the top object is 1
    bool keyMatches = false;   // the last key of the top object was "direction"
    std::string key;           // the key being read, in parts
    std::optional<int64_t> direction;  // the last value taken, none = keep
    Fault fault = Fault::NONE;

    bool fail(Fault f, error_code& ec) {
        fault = f;
        ec = json::error::syntax;  // stops the parser; the fault says what it was
        return false;
    }
    // A value at the top level (anything but an object or null) is an error; a value
    // under "direction" in the top object must be an integer or null.
    bool scalar(error_code& ec, bool isInteger, bool isNull, int64_t value = 0) {
        if (depth == 0) return isNull ? true : fail(Fault::NOT_OBJECT, ec);
        if (depth == 1 && keyMatches) {
            keyMatches = false;
            if (isNull) return true;
            if (!isInteger) return fail(Fault::NOT_INTEGER, ec);
            direction = value;
        }
        return true;
    }
    bool container(error_code& ec, bool isObject) {
        if (depth == 0 && !isObject) return fail(Fault::NOT_OBJECT, ec);
        if (depth == 1 && keyMatches) return fail(Fault::NOT_INTEGER, ec);
        ++depth;
        return true;
    }

    bool on_document_begin(error_code&) { return true; }
    bool on_document_end(error_code&) { return true; }
    bool on_array_begin(error_code& ec) { return container(ec, false); }
    bool on_array_end(std::size_t, error_code&) { --depth; return true; }
    bool on_object_begin(error_code& ec) { return container(ec, true); }
    bool on_object_end(std::size_t, error_code&) { --depth; return true; }
    bool on_string_part(json::string_view, std::size_t, error_code&) { return true; }
    bool on_string(json::string_view, std::size_t, error_code& ec) { return scalar(ec, false, false); }
    bool on_key_part(json::string_view s, std::size_t, error_code&) {
        if (depth == 1) key.append(s.data(), s.size());
        return true;
    }
    bool on_key(json::string_view s, std::size_t, error_code&) {
        if (depth == 1) {
            key.append(s.data(), s.size());
            keyMatches = equalsIgnoringAsciiCase(key, "direction");
            key.clear();
        }
        return true;
    }
    bool on_number_part(json::string_view, error_code&) { return true; }
    bool on_int64(int64_t i, json::string_view, error_code& ec) { return scalar(ec, true, false, i); }
    // Only values above the signed range arrive as unsigned.
    bool on_uint64(uint64_t, json::string_view, error_code& ec) { return scalar(ec, false, false); }
    bool on_double(double, json::string_view, error_code& ec) { return scalar(ec, false, false); }
    bool on_bool(bool, error_code& ec) { return scalar(ec, false, false); }
    bool on_null(error_code& ec) { return scalar(ec, false, true); }
    bool on_comment_part(json::string_view, error_code&) { return true; }
    bool on_comment(json::string_view, error_code&) { return true; }
};

json::parse_options options() {
    json::parse_options opt;
    opt.max_depth = 10000;          // deep nesting elsewhere in a message is not an error
    opt.allow_invalid_utf8 = true;  // strings are not looked at
    return opt;
}

}  // namespace

DecodedInput decodePlayerInput(std::string_view message) {
    json::basic_parser<Handler> parser(options());
    error_code ec;
    size_t used = parser.write_some(false, message.data(), message.size(), ec);
    if (!ec && used != message.size()) ec = json::error::extra_data;
    DecodedInput out;
    switch (parser.handler().fault) {
    case Fault::NOT_OBJECT: out.error = "decode: the message is not a JSON object"; return out;
    case Fault::NOT_INTEGER: out.error = "decode: \"direction\" is not a 64-bit integer"; return out;
    case Fault::NONE: break;
    }
    if (ec) {
        out.error = "decode: " + ec.message();
        return out;
    }
    out.direction = parser.handler().direction;
    return out;
}

}  // namespace wendle
