// A small command-line parser: long options ("--name VALUE", "--name=VALUE"
// or a flag "--name"), "-h", operands ("-" among them), "--" ends the options.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace calvorn::tool {

struct OptionDef {
    const char *name;  // without the leading "--"
    bool takesValue;
};

class Args {
public:
    // Parses argv[first..argc). Throws UsageError for an unknown option or a
    // missing value. "--help" and "-h" are always accepted.
    Args(int argc, char **argv, int first, std::initializer_list<OptionDef> options);

    bool help() const { return help_; }
    bool Has(const std::string &name) const { return values_.count(name) != 0; }
    std::string Get(const std::string &name, const std::string &fallback = "") const;
    std::string Require(const std::string &name) const;  // UsageError when absent
    const std::vector<std::string> &operands() const { return operands_; }

    // Refuses operands (for commands that take only options).
    void NoOperands() const;

    // Standard input can be read once: refuses "-" for more than one of
    // these options.
    void OneStandardInput(std::initializer_list<const char *> names) const;

private:
    std::map<std::string, std::string> values_;
    std::vector<std::string> operands_;
    bool help_ = false;
};

}  // namespace calvorn::tool
