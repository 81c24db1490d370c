/*
 * Splits a command's words into option values, operands and a help flag in a single pass of the
 * constructor; the lookups and checks that a command calls afterwards work on that stored result.
 * Bad input ends in a UsageError, from the parsing as well as from those checks. A flag is stored
 * with an empty value, so Has tells it from an absent option, while Get with its default fallback
 * returns "" for both.
 */
#include "cli/args.hpp"

#include "io/tool_error.hpp"

namespace calvorn::tool {

Args::Args(int argc, char **argv, int first, std::initializer_list<OptionDef> options) {
    bool optionsDone = false;
    for (int i = first; i < argc; ++i) {
        std::string word = argv[i];
        if (!optionsDone && word == "-h") {
            help_ = true;
            continue;
        }
        // A lone "-" lands here too, so it can stand for standard input.
        if (optionsDone || word.size() < 2 || word.compare(0, 2, "--") != 0) {
            operands_.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsDone = true;
            continue;
        }
        std::string name = word.substr(2);
        std::string value;
        bool inlineValue = false;
        // The first '=' splits the word: "--in=a=b" gives the name "in" and the value "a=b".
        if (std::string::size_type eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
            inlineValue = true;
        }
        if (name == "help") {
            help_ = true;
            continue;
        }
        const OptionDef *option = nullptr;
        for (const OptionDef &candidate : options) {
            if (name == candidate.name) option = &candidate;
        }
        if (!option) throw UsageError("unknown option --" + name);
        if (option->takesValue && !inlineValue) {
            if (i + 1 >= argc) throw UsageError("--" + name + " needs a value");
            // The next word is taken as it is, even if it starts with "--"; advancing i keeps the
            // loop from parsing it again.
            value = argv[++i];
        } else if (!option->takesValue && inlineValue) {
            throw UsageError("--" + name + " takes no value");
        }
        if (values_.count(name)) throw UsageError("--" + name + " given twice");
        values_[name] = value;
    }
}

std::string Args::Get(const std::string &name, const std::string &fallback) const {
    auto it = values_.find(name);
    return it == values_.end() ? fallback : it->second;
}

std::string Args::Require(const std::string &name) const {
    auto it = values_.find(name);
    if (it == values_.end()) throw UsageError("--" + name + " is required");
    return it->second;
}

void Args::OneStandardInput(std::initializer_list<const char *> names) const {
    std::string first;
    for (const char *name : names) {
        if (Get(name) != "-") continue;
        if (!first.empty()) {
            throw UsageError("--" + first + " and --" + name + " cannot both read standard input ('-')");
        }
        first = name;
    }
}

void Args::NoOperands() const {
    if (!operands_.empty()) throw UsageError("unexpected argument '" + operands_.front() + "'");
}

}  // namespace calvorn::tool
