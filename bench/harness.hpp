// A small side-by-side timing harness. Every row runs its contenders (the
// library's export, the floor it is judged against, optionally a peer) in
// alternating batches within one run; each round yields the ratio of the
// export's time to the floor's, and the row reports the median of those
// ratios. Load on the machine that slows one batch slows its neighbours too,
// so the ratios hold up where absolute times do not.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace calvorn::bench {

// Runs the operation `iterations` times.
using Batch = std::function<void(std::size_t iterations)>;

// Keeps the compiler from dropping a computation whose result is unused.
template <typename T>
inline void Consume(const T &value) {
    asm volatile("" : : "r,m"(value) : "memory");
}

// A further contender of a row, such as one forced path of the library.
struct Extra {
    std::string name;
    Batch batch;
};

struct Row {
    std::string table;          // rows of one table share floor and peer
    std::string operation;      // "v1.5 sign", "AES-128-ECB encrypt"
    std::string size;           // "1024 bits", "4 KiB"
    std::size_t bytes = 0;      // for a throughput figure; 0 for none
    Batch library;              // the export
    Batch floor;                // the same work done directly on the dependency
    Batch peer;                 // an alternative implementation; may be empty
    std::vector<Extra> extras;  // run in the same rounds; shown as time and ratio to the peer
    double target = 0;          // the highest acceptable library/floor (or library/peer) ratio
    bool targetAgainstPeer = false;
    std::string targetText;  // how the target reads in the table
};

struct Table {
    std::string name;
    std::string floorName;
    std::string peerName;                      // empty: no peer column
    std::string note;                          // printed under the table
    std::vector<std::string> extraNames = {};  // the rows' extras, in order
};

struct Options {
    int rounds = 31;
    double batchSeconds = 0.004;
    std::string filter;  // run only rows whose table or operation contains it
};

// Ratios are medians of the rounds' own ratios, with first and third quartile.
struct Ratio {
    double median = 0, low = 0, high = 0;
};

struct Result {
    double libraryTime = 0, floorTime = 0, peerTime = 0;  // median seconds per operation
    Ratio ratio;                                          // library / floor
    Ratio peerRatio;                                      // library / peer
    std::vector<double> extraTimes;
    std::vector<Ratio> extraRatios;  // extra / peer (/ floor without a peer)
    double Judged(const Row &row) const { return row.targetAgainstPeer ? peerRatio.median : ratio.median; }
};

// The rows of one run and the tables they belong to.
struct Suite {
    std::vector<Table> tables;
    std::vector<Row> rows;
};

// The rows and tables of each rows file; main adds them in this order.
void AddRsaRows(Suite &suite);
void AddRsaKernelRows(Suite &suite);
void AddSymmetricRows(Suite &suite);

// Stops the run when a contender's result disagrees with the others'.
void Require(bool condition, const std::string &what);

Result Measure(const Row &row, const Options &options);

// Prints one Markdown table per Table, in the order given.
void PrintTables(const std::vector<Table> &tables, const std::vector<Row> &rows, const std::vector<Result> &results);

}  // namespace calvorn::bench
