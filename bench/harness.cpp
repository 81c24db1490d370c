/*
 * Times a row's contenders in interleaved batches and prints the outcome as Markdown tables.
 * Measure calibrates an iteration count per contender, warms up, then takes one time per contender
 * and round; it forms ratios inside each round and reduces them through Quantile. PrintTables
 * reads rows and results as parallel vectors, so results[i] must come from rows[i]. A row belongs
 * to the table whose name it carries.
 */
#include "harness.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace calvorn::bench {
namespace {

using Clock = std::chrono::steady_clock;

double TimeBatch(const Batch &batch, std::size_t iterations) {
    const auto start = Clock::now();
    batch(iterations);
    const auto stop = Clock::now();
    return std::chrono::duration<double>(stop - start).count();
}

// The iteration count that makes one batch last at least `seconds`.
std::size_t Calibrate(const Batch &batch, double seconds) {
    std::size_t iterations = 1;
    for (;;) {
        const double elapsed = TimeBatch(batch, iterations);
        if (elapsed >= seconds) return iterations;
        // Aims a quarter above the goal, so that the next try is likely to clear it: 1 ms measured
        // for a 4 ms goal gives 1.25 * 4 / 1 = 5 times the iterations. A reading of zero takes the
        // largest step instead of dividing by zero.
        const double scale = elapsed > 0 ? 1.25 * seconds / elapsed : 16.0;
        // The lower bound of 2 forces growth even just short of the goal (3.9 ms of 4 gives 1.28,
        // raised to 2); the upper bound of 16 keeps one tiny, noisy reading from asking for an
        // enormous batch.
        iterations =
            static_cast<std::size_t>(std::ceil(static_cast<double>(iterations) * std::clamp(scale, 2.0, 16.0)));
    }
}

// Takes the vector by value because it sorts it; the caller's copy stays in round order. Between
// two samples it interpolates: 31 values and q = 0.25 give position 7.5, halfway between values[7]
// and values[8]. The vector must not be empty, since size() - 1 would wrap around.
double Quantile(std::vector<double> values, double q) {
    std::sort(values.begin(), values.end());
    const double position = q * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(position));
    // At the last element, as with a single value, there is no upper neighbour; above then equals
    // below and the fraction is 0.
    const auto above = std::min(below + 1, values.size() - 1);
    const double fraction = position - static_cast<double>(below);
    return values[below] + fraction * (values[above] - values[below]);
}

std::string FormatTime(double seconds) {
    char text[32];
    if (seconds < 1e-8) {
        std::snprintf(text, sizeof text, "%.2f ns", seconds * 1e9);
    } else if (seconds < 1e-6) {
        std::snprintf(text, sizeof text, "%.0f ns", seconds * 1e9);
    } else if (seconds < 1e-3) {
        std::snprintf(text, sizeof text, "%.1f µs", seconds * 1e6);
    } else {
        std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
    }
    return text;
}

// A size below 4096 octets, including the 0 of rows without a throughput, yields no rate. The unit
// is decimal: 8192 octets in 2 µs print as 4.10 GB/s.
std::string FormatRate(std::size_t bytes, double seconds) {
    if (bytes < 4096) return "";
    char text[32];
    std::snprintf(text, sizeof text, " (%.2f GB/s)", static_cast<double>(bytes) / seconds / 1e9);
    return text;
}

std::string FormatRatio(double ratio) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f×", ratio);
    return text;
}

}  // namespace

void Require(bool condition, const std::string &what) {
    if (!condition) throw std::runtime_error("benchmark self-check failed: " + what);
}

Ratio Quartiles(const std::vector<double> &ratios) {
    return {Quantile(ratios, 0.5), Quantile(ratios, 0.25), Quantile(ratios, 0.75)};
}

Result Measure(const Row &row, const Options &options) {
    struct Contender {
        const Batch *batch;
        std::size_t iterations;
        std::vector<double> times;  // seconds per operation, one per round
    };
    // library, floor, then the peer (if any), then the extras.
    std::vector<Contender> contenders;
    std::vector<const Batch *> batches = {&row.library, &row.floor};
    const bool withPeer = static_cast<bool>(row.peer);
    if (withPeer) batches.push_back(&row.peer);
    for (const Extra &extra : row.extras) batches.push_back(&extra.batch);
    // Each contender gets its own count, so a fast and a slow one both fill about the same stretch
    // of time.
    for (const Batch *batch : batches) contenders.push_back({batch, Calibrate(*batch, options.batchSeconds), {}});
    for (auto &c : contenders) TimeBatch(*c.batch, c.iterations);  // warm-up

    // Without a peer the extras are compared with the floor at index 1 and start at index 2; with
    // one, they are compared with the peer at index 2 and start at 3.
    const std::size_t reference = withPeer ? 2 : 1, firstExtra = withPeer ? 3 : 2;
    std::vector<double> ratios, peerRatios;
    std::vector<std::vector<double>> extraRatios(row.extras.size());
    for (int round = 0; round < options.rounds; ++round) {
        // Rotate the order so that no contender always runs first.
        for (std::size_t k = 0; k < contenders.size(); ++k) {
            auto &c = contenders[(k + static_cast<std::size_t>(round)) % contenders.size()];
            c.times.push_back(TimeBatch(*c.batch, c.iterations) / static_cast<double>(c.iterations));
        }
        // Each contender has run exactly once by now, so back() is this round's time for all of
        // them. Pairing times of one round is what cancels a passing load on the machine.
        ratios.push_back(contenders[0].times.back() / contenders[1].times.back());
        if (withPeer) peerRatios.push_back(contenders[0].times.back() / contenders[2].times.back());
        for (std::size_t e = 0; e < row.extras.size(); ++e) {
            extraRatios[e].push_back(contenders[firstExtra + e].times.back() / contenders[reference].times.back());
        }
    }

    Result result;
    result.libraryTime = Quantile(contenders[0].times, 0.5);
    result.floorTime = Quantile(contenders[1].times, 0.5);
    // A median of per-round ratios, so it need not equal libraryTime divided by floorTime.
    result.ratio = Quartiles(ratios);
    if (withPeer) {
        result.peerTime = Quantile(contenders[2].times, 0.5);
        result.peerRatio = Quartiles(peerRatios);
    }
    for (std::size_t e = 0; e < row.extras.size(); ++e) {
        result.extraTimes.push_back(Quantile(contenders[firstExtra + e].times, 0.5));
        result.extraRatios.push_back(Quartiles(extraRatios[e]));
    }
    return result;
}

namespace {

std::string FormatQuartiles(const Ratio &r) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f× (%.3f–%.3f)", r.median, r.low, r.high);
    return text;
}

}  // namespace

void PrintTables(const std::vector<Table> &tables, const std::vector<Row> &rows, const std::vector<Result> &results) {
    for (const Table &table : tables) {
        bool any = false;
        for (const Row &row : rows) any = any || row.table == table.name;
        if (!any) continue;

        const bool withPeer = !table.peerName.empty();
        const std::string reference = withPeer ? table.peerName : table.floorName;
        std::printf("\n### %s\n\n| Operation | Size | Calvorn |", table.name.c_str());
        for (const std::string &extra : table.extraNames) std::printf(" %s |", extra.c_str());
        std::printf(" %s |", table.floorName.c_str());
        if (withPeer) std::printf(" %s |", table.peerName.c_str());
        std::printf(" Calvorn ÷ %s (IQR) |", table.floorName.c_str());
        if (withPeer) std::printf(" Calvorn ÷ %s (IQR) |", table.peerName.c_str());
        for (const std::string &extra : table.extraNames) std::printf(" %s ÷ %s |", extra.c_str(), reference.c_str());
        std::printf(" Target |\n|---|---|--:|");
        // Must match the cells each row prints: two extras and a peer give 2 * 2 + 4 = 8
        // right-aligned columns.
        const std::size_t numeric =
            table.extraNames.size() * 2 + (withPeer ? 4 : 2);  // times and ratios after Calvorn's
        for (std::size_t i = 0; i < numeric; ++i) std::printf("--:|");
        std::printf("---|\n");

        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Row &row = rows[i];
            if (row.table != table.name) continue;
            const Result &r = results[i];
            std::printf("| %s | %s | %s%s |", row.operation.c_str(), row.size.c_str(),
                        FormatTime(r.libraryTime).c_str(), FormatRate(row.bytes, r.libraryTime).c_str());
            for (std::size_t e = 0; e < table.extraNames.size(); ++e) {
                // Extras are matched to the column names by position, not by name; a row with
                // fewer extras than columns shows a dash.
                std::printf(" %s |", e < r.extraTimes.size() ? FormatTime(r.extraTimes[e]).c_str() : "–");
            }
            std::printf(" %s |", FormatTime(r.floorTime).c_str());
            if (withPeer) std::printf(" %s |", FormatTime(r.peerTime).c_str());
            // Bold marks the ratio that the target is judged on, here the floor's or below the
            // peer's.
            std::printf(" %s%s%s |", row.targetAgainstPeer ? "" : "**", FormatQuartiles(r.ratio).c_str(),
                        row.targetAgainstPeer ? "" : "**");
            if (withPeer) {
                std::printf(" %s%s%s |", row.targetAgainstPeer ? "**" : "", FormatQuartiles(r.peerRatio).c_str(),
                            row.targetAgainstPeer ? "**" : "");
            }
            for (std::size_t e = 0; e < table.extraNames.size(); ++e) {
                std::printf(" %s |", e < r.extraRatios.size() ? FormatRatio(r.extraRatios[e].median).c_str() : "–");
            }
            // A ratio equal to the target counts as met, which agrees with the strict comparison
            // main uses to count misses.
            const bool met = r.Judged(row) <= row.target;
            std::printf(" %s %s |\n", row.targetText.c_str(), met ? "met" : "**missed**");
        }
        if (!table.note.empty()) std::printf("\n%s\n", table.note.c_str());
    }
}

}  // namespace calvorn::bench
