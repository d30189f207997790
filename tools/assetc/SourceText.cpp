// Splitting of source files into directive lines and grid rows.
#include "tools/assetc/SourceText.h"

#include <fstream>
#include <sstream>

namespace assetkit {

namespace {

// Quote marks toggle quoting and are dropped. Blanks inside quotes stay in the word, and quoted
// and plain parts run together, so a"b c"d is one word, ab cd, and "" gives an empty word. A quote
// still open at the line's end throws SourceError with the file and line.
std::vector<std::string> splitWords(const std::string& text, int lineNumber, const std::string& path) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r') { ++i; continue; }
        std::string word;
        bool quoted = false;
        while (i < text.size()) {
            c = text[i];
            if (c == '"') { quoted = !quoted; ++i; continue; }
            if (!quoted && (c == ' ' || c == '\t' || c == '\r')) break;
            word += c;
            ++i;
        }
        if (quoted) throw SourceError(path + ":" + std::to_string(lineNumber) + ": unclosed quote");
        words.push_back(word);
    }
    return words;
}

}  // namespace

SourceText SourceText::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SourceError(path + ": cannot read");
    std::stringstream text;
    text << in.rdbuf();
    return fromString(path, text.str());
}

SourceText SourceText::fromString(const std::string& name, const std::string& text) {
    SourceText source;
    source._path = name;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    // number counts every physical line, blank and comment lines included, so errors name the real
    // line of the file.
    while (std::getline(in, raw)) {
        ++number;
        // Drops the carriage return that CRLF files leave.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        size_t first = raw.find_first_not_of(" \t");
        // Lines of blanks only are skipped.
        if (first == std::string::npos) continue;
        SourceLine line;
        line.number = number;
        if (raw[first] == '#') continue;  // comment line
        if (raw[first] == '|') {
            line.isGridRow = true;
            line.gridRow = raw.substr(first + 1);
            // Trailing blanks are kept out: a row ends at its last visible cell.
            while (!line.gridRow.empty() && (line.gridRow.back() == ' ' || line.gridRow.back() == '\t'))
                line.gridRow.pop_back();
        } else {
            line.words = splitWords(raw, number, name);
            if (line.words.empty()) continue;
        }
        source._lines.push_back(std::move(line));
    }
    return source;
}

void SourceText::fail(const SourceLine& line, const std::string& message) const { fail(line.number, message); }

void SourceText::fail(int lineNumber, const std::string& message) const {
    throw SourceError(_path + ":" + std::to_string(lineNumber) + ": " + message);
}

int toInt(const std::string& word) {
    size_t used = 0;
    int value = 0;
    try {
        // Base 0 reads "0x1F" as 31 and treats a leading 0 as octal. Out-of-range and non-numeric
        // words both become invalid_argument.
        value = std::stoi(word, &used, 0);
    } catch (const std::exception&) {
        throw std::invalid_argument("not an integer: '" + word + "'");
    }
    // Rejects words that stoi stops partway through, such as "12px".
    if (used != word.size()) throw std::invalid_argument("not an integer: '" + word + "'");
    return value;
}

double toDouble(const std::string& word) {
    size_t used = 0;
    double value = 0;
    try {
        value = std::stod(word, &used);
    } catch (const std::exception&) {
        throw std::invalid_argument("not a number: '" + word + "'");
    }
    // Rejects trailing text after the number, such as "1.5s".
    if (used != word.size()) throw std::invalid_argument("not a number: '" + word + "'");
    return value;
}

std::map<std::string, std::string> keyValues(const std::vector<std::string>& words, size_t from) {
    std::map<std::string, std::string> values;
    for (size_t i = from; i < words.size(); ++i) {
        size_t eq = words[i].find('=');
        // Each word needs a non-empty key before '='; the value may be empty, and a repeated key
        // keeps its last value.
        if (eq == std::string::npos || eq == 0) throw std::invalid_argument("expected key=value, got '" + words[i] + "'");
        values[words[i].substr(0, eq)] = words[i].substr(eq + 1);
    }
    return values;
}

}  // namespace assetkit
