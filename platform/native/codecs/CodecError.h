// The codecs' record of their last failure; see LimeCodecs.h.
#pragma once

#include <string>

namespace lime_codecs {

// Stores text as the last failure of this thread and hands it to the sink, if one is set.
void fail(const std::string& text);

}  // namespace lime_codecs
