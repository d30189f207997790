// libFuzzer target: the client message decoder. Any bytes must decode or fail with
// a text; a decoded message must also be valid JSON to Boost's own DOM parser, and
// a message the DOM parser refuses must not decode.
#include <boost/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "src/message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    wendle::DecodedInput got = wendle::decodePlayerInput(text);
    if (got.error && got.error->empty()) std::abort();
    boost::json::parse_options opt;
    opt.max_depth = 10000;
    opt.allow_invalid_utf8 = true;
    boost::system::error_code ec;
    boost::json::value v = boost::json::parse(text, ec, {}, opt);
    if (!got.error && ec) std::abort();              // we took something that is not JSON
    if (!ec && !v.is_object() && !v.is_null() && !got.error) std::abort();  // only objects or null
    return 0;
}
