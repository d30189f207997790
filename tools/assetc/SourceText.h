// Line-oriented reading of the asset sources: every source format under assets-src/ is
// a sequence of directive lines ("word arg arg ...") and grid rows
// (lines whose first non-blank character is '|'); a line whose first non-blank character
// is '#' is a comment. Errors carry "file:line: text".
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace assetkit {

class SourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SourceLine {
    int number = 0;
    bool isGridRow = false;
    std::string gridRow;              // the text after '|' (grid rows only)
    std::vector<std::string> words;   // directive words; quoted words keep their spaces
};

class SourceText {
public:
    // Reads and splits a file; throws SourceError when it cannot be read.
    static SourceText load(const std::string& path);
    static SourceText fromString(const std::string& name, const std::string& text);

    const std::string& path() const { return _path; }
    const std::vector<SourceLine>& lines() const { return _lines; }

    [[noreturn]] void fail(const SourceLine& line, const std::string& message) const;
    [[noreturn]] void fail(int lineNumber, const std::string& message) const;

private:
    std::string _path;
    std::vector<SourceLine> _lines;
};

// Helpers shared by the compilers; each throws std::invalid_argument with a short text.
int toInt(const std::string& word);
double toDouble(const std::string& word);
// "key=value" words after the first `from` words of a directive.
std::map<std::string, std::string> keyValues(const std::vector<std::string>& words, size_t from);

}  // namespace assetkit
