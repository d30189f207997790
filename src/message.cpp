// A streaming (SAX) handler over Boost.JSON's parser: it sees every key of the top
// object, so a repeated key counts in order, and no document is built.
#include "src/message.h"

#include <boost/json/basic_parser_impl.hpp>

namespace wendle {
namespace {

namespace json = boost::json;
using boost::system::error_code;

// The handler's own errors, carried out of the parser as one generic code.
enum class Fault { NONE, NOT_OBJECT, NOT_INTEGER };

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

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
