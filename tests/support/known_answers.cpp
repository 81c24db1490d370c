/*
 * Parses the known-answer text file into rows grouped by their first word and serves lookups from
 * that table. The first lookup reads the whole file, and later ones share the result, so returned
 * references stay valid while the tests run. A missing kind, name or field throws, so a misspelt
 * request cannot pass as an empty answer.
 */
#include "known_answers.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace calvorn::test {
namespace {

std::map<std::string, std::vector<KnownAnswer>> ReadAll() {
    const std::string path = CALVORN_KNOWN_ANSWERS;
    std::ifstream file(path);
    if (!file) throw std::runtime_error("cannot open " + path);
    std::map<std::string, std::vector<KnownAnswer>> rows;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        KnownAnswer row;
        if (!(words >> row.kind >> row.name)) throw std::runtime_error("bad row: " + line);
        for (std::string field; words >> field;) {
            // Splits at the first equals sign: "crc=1234" becomes field crc with octets 12 34. A
            // repeated field name keeps the last value.
            const std::size_t equals = field.find('=');
            if (equals == std::string::npos) throw std::runtime_error("bad field in row: " + line);
            row.fields[field.substr(0, equals)] = FromHex(field.substr(equals + 1));
        }
        rows[row.kind].push_back(std::move(row));
    }
    return rows;
}

}  // namespace

const Bytes &KnownAnswer::operator[](const char *field) const {
    const auto found = fields.find(field);
    if (found == fields.end()) throw std::runtime_error(kind + " " + name + " has no field " + std::string(field));
    return found->second;
}

uint16_t KnownAnswer::Word(const char *field) const {
    const Bytes &octets = (*this)[field];
    if (octets.size() != 2) throw std::runtime_error(kind + " " + name + ": " + field + " is not two octets");
    // Octets 12 34 give 0x12 << 8 | 0x34 = 0x1234.
    return static_cast<uint16_t>(octets[0] << 8 | octets[1]);
}

const std::vector<KnownAnswer> &KnownAnswers(const char *kind) {
    // If reading throws, the static stays uninitialised and the next call tries again.
    static const std::map<std::string, std::vector<KnownAnswer>> rows = ReadAll();
    const auto found = rows.find(kind);
    if (found == rows.end()) throw std::runtime_error(std::string("no known answers of kind ") + kind);
    return found->second;
}

const KnownAnswer &KnownAnswerNamed(const char *kind, const char *name) {
    for (const KnownAnswer &row : KnownAnswers(kind)) {
        if (row.name == name) return row;
    }
    throw std::runtime_error(std::string("no known answer ") + kind + " " + name);
}

}  // namespace calvorn::test
