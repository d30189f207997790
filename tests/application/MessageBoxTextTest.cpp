// The message box's line breaking: no line longer than the screen allows, words kept
// whole where they fit, long words cut between characters, existing breaks kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/native/WrapText.h"

namespace {

// Splits at every '\n' and keeps empty lines; because the vector starts with one empty line, text
// without a break, or empty text, gives exactly one line.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == '\n')
            out.emplace_back();
        else
            out.back().push_back(c);
    }
    return out;
}

// Counts UTF-8 characters by counting every byte that is not a continuation byte (10xxxxxx), so a
// two-byte sequence counts once: 0xA9 & 0xC0 is 0x80, so it is skipped.
size_t characters(const std::string& line) {
    size_t n = 0;
    for (unsigned char c : line) n += (c & 0xC0) != 0x80;
    return n;
}

TEST(MessageBoxText, WrapsToTheColumnsAtSpacesOrInsideLongWords) {
    struct Case {
        const char* name;
        std::string text;
        size_t columns;
        std::string wrapped;
    };
    const Case cases[] = {
        {"short text unchanged", "Missing asset \"a.png\"", 40, "Missing asset \"a.png\""},
        {"breaks at the last space that fits", "one two three four", 9, "one two\nthree\nfour"},
        {"a space at a full line's end is the break", "abc def", 3, "abc\ndef"},
        {"a word longer than a line is cut", "abcdefghij", 4, "abcd\nefgh\nij"},
        {"a long word after a short one", "ab cdefghij", 4, "ab\ncdef\nghij"},
        {"breaks in the text stay", "ab\ncd ef", 5, "ab\ncd ef"},
        {"characters, not bytes, fill a line", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 2,
         "\xC3\xA9\xC3\xA9\n\xC3\xA9\xC3\xA9"},
        {"no columns still gives one a line", "abc", 0, "a\nb\nc"},
    };
    // In the case "abc def" with 3 columns, "abc" fills the line exactly, so the space after it
    // becomes the break and is dropped. With 0 columns, each character still gets a line of its
    // own.
    for (const auto& c : cases) EXPECT_EQ(c.wrapped, lime::wrapText(c.text, c.columns)) << c.name;
}

TEST(MessageBoxText, ALongParseErrorKeepsEveryCharacterWithinTheLines) {
    const std::string text =
        "Level \"assets/levels/level1.json\" is not JSON: [json.exception.parse_error.101] parse error at line 1, "
        "column 2: syntax error while parsing value - invalid literal; last "
        "read: '{\"width\": 3, \"height\": 4, \"tiles\": [[{\"floorTextureID\":0,\"wallTextureID\":1}]]'";
    // One narrow width forces many breaks and many cuts inside the long quoted words, and the
    // wider ones break mostly at spaces.
    for (size_t columns : {20u, 75u, 113u}) {
        const std::string wrapped = lime::wrapText(text, columns);
        std::string joined;
        for (const auto& line : lines(wrapped)) {
            EXPECT_LE(characters(line), columns) << line;
            joined += line;
        }
        // Only spaces became breaks, and cuts added none: the text is all there.
        std::string squeezed;
        // Dropping every space from both texts makes the comparison ignore which spaces were
        // turned into breaks, while any lost, doubled or added character still shows.
        for (char c : text)
            if (c != ' ') squeezed += c;
        std::string squeezedJoined;
        for (char c : joined)
            if (c != ' ') squeezedJoined += c;
        EXPECT_EQ(squeezed, squeezedJoined) << columns;
    }
}

}  // namespace
