// calvorn-bench: the library's exports side by side with Mbed TLS and
// OpenSSL, as Markdown tables of in-run time ratios.
//
//   calvorn-bench [--rounds N] [--batch-ms MS] [--filter TEXT]
#include "harness.hpp"

#include <mbedtls/version.h>
#include <openssl/crypto.h>
#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>

namespace {

using namespace calvorn::bench;

// Takes the first "model name" line. If the file cannot be opened or has no such line, the loop
// ends without a match and the fallback text is returned.
std::string CpuModel() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        if (line.rfind("model name", 0) == 0) {
            const auto colon = line.find(':');
            if (colon != std::string::npos) return line.substr(colon + 2);
        }
    }
    return "unknown processor";
}

// One core for the whole run: no migrations between the batches of a round.
void PinToCurrentCpu() {
    // Pinning is best effort: when the current core is unknown or the affinity call fails, the run
    // goes on unpinned.
    const int cpu = sched_getcpu();
    if (cpu < 0) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    sched_setaffinity(0, sizeof set, &set);
}

// A case-sensitive substring search over the three fields joined by blanks, so a filter may span
// them: "(SHA-256) 1024" picks the 1024-bit signature rows.
bool Matches(const Row &row, const std::string &filter) {
    return filter.empty() || (row.table + " " + row.operation + " " + row.size).find(filter) != std::string::npos;
}

int Usage(const char *program) {
    std::fprintf(stderr, "usage: %s [--rounds N] [--batch-ms MS] [--filter TEXT]\n", program);
    return 2;
}

}  // namespace

int main(int argc, char **argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Each option takes a value, so an argument in last place is a usage error whatever it
        // says.
        if (i + 1 >= argc) return Usage(argv[0]);
        if (arg == "--rounds") {
            options.rounds = std::atoi(argv[++i]);
        } else if (arg == "--batch-ms") {
            options.batchSeconds = std::atof(argv[++i]) / 1000.0;
        } else if (arg == "--filter") {
            options.filter = argv[++i];
        } else {
            return Usage(argv[0]);
        }
    }
    // atoi and atof turn text without a number into 0, which is caught here. Zero rounds would
    // also leave Quantile without a value to work on.
    if (options.rounds < 1 || options.batchSeconds <= 0) return Usage(argv[0]);

    try {
        PinToCurrentCpu();
        Suite suite;
        // Building the RSA rows already runs their self-checks, and the filter is applied only
        // afterwards, so a failed check ends a filtered run too.
        AddRsaRows(suite);
        AddRsaKernelRows(suite);
        AddSymmetricRows(suite);

        std::vector<Row> rows;
        for (auto &row : suite.rows) {
            // Moves the chosen rows out of the suite, in order; only suite.tables is used from
            // there on.
            if (Matches(row, options.filter)) rows.push_back(std::move(row));
        }
        std::vector<Result> results;
        for (const Row &row : rows) {
            // Progress goes to stderr, which leaves stdout with nothing but the report.
            std::fprintf(stderr, "  %s %s %s ...\n", row.table.c_str(), row.operation.c_str(), row.size.c_str());
            results.push_back(Measure(row, options));
        }

        std::printf("Machine: %s, %ld cores online; Mbed TLS %s, %s.\n", CpuModel().c_str(),
                    sysconf(_SC_NPROCESSORS_ONLN), MBEDTLS_VERSION_STRING, OpenSSL_version(OPENSSL_VERSION));
        std::printf(
            "Each figure: the median of %d rounds; a ratio is the median of the rounds' own ratios "
            "(IQR: first to third quartile); a batch lasts at least %.0f ms.\n",
            options.rounds, options.batchSeconds * 1000);
        PrintTables(suite.tables, rows, results);

        int missed = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) missed += results[i].Judged(rows[i]) > rows[i].target;
        std::printf("\n%zu rows, %d beyond target.\n", rows.size(), missed);
        return 0;
    } catch (const std::exception &failure) {
        std::fprintf(stderr, "calvorn-bench: %s\n", failure.what());
        return 1;
    }
}
