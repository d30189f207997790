// See Files.h.
#include "tools/codeckit/Files.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace codeckit {

// Reads a whole file into memory and writes one back, reporting each failure as a
// std::runtime_error that names the path.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot open for reading");
    // The istreambuf iterators copy every byte unformatted, zeros and line ends included, until
    // end of file; only bad() counts as a read error because reaching the end also sets failbit.
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw std::runtime_error(path + ": read failed");
    return bytes;
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error(path + ": cannot open for writing");
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing before the check means a failed flush of the buffered bytes also ends in the
    // write-failure error.
    out.close();
    if (!out) throw std::runtime_error(path + ": write failed");
}

}  // namespace codeckit
