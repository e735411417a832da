// Runs the benchmarks, then prints every row beside its baseline: the GMP row
// of the same operation and size, or for the division variants the
// limb-by-limb hardware divide.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/registry.h"

namespace {

double nanoseconds(const benchmark::BenchmarkReporter::Run& run) {
    const double t = run.GetAdjustedRealTime();
    switch (run.time_unit) {
        case benchmark::kSecond:
            return t * 1e9;
        case benchmark::kMillisecond:
            return t * 1e6;
        case benchmark::kMicrosecond:
            return t * 1e3;
        default:
            return t;
    }
}

// The console output as usual, and at the end a table of the rows named
// "<operation>/<side>/<size>" with their time over the baseline's.
class ratio_reporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, so that logs stay plain text.
    ratio_reporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const std::string name = run.benchmark_name();
            const std::size_t a = name.find('/');
            const std::size_t b = a == std::string::npos ? a : name.find('/', a + 1);
            if (b == std::string::npos) continue;
            row r{name.substr(0, a), name.substr(a + 1, b - a - 1), name.substr(b + 1),
                  nanoseconds(run)};
            // Repetitions of one row: keep the fastest.
            auto found = index_.find(name);
            if (found == index_.end()) {
                index_[name] = rows_.size();
                rows_.push_back(r);
            } else if (r.ns < rows_[found->second].ns) {
                rows_[found->second].ns = r.ns;
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        if (rows_.empty()) return;
        std::printf("\n%-16s %-16s %-16s %16s %10s  %s\n", "operation", "size", "side", "ns/op",
                    "ratio", "baseline");
        for (const row& r : rows_) {
            // A line per baseline of the row's operation and size: GMP or the
            // hardware divide, and the library's own older way where there is
            // a row of it (the stream output, the text constructor).
            bool written = false;
            for (const char* side : {"gmp", "hardware_divide", "stream", "text_constructor"}) {
                const row* baseline = find(r.operation, side, r.size);
                if (baseline == nullptr || baseline == &r) continue;
                std::printf("%-16s %-16s %-16s %16.1f %10.2f  %s\n", r.operation.c_str(),
                            r.size.c_str(), r.side.c_str(), r.ns, r.ns / baseline->ns, side);
                written = true;
            }
            if (!written) {
                std::printf("%-16s %-16s %-16s %16.1f %10s\n", r.operation.c_str(), r.size.c_str(),
                            r.side.c_str(), r.ns, "");
            }
        }
        std::fflush(stdout);
    }

private:
    struct row {
        std::string operation, side, size;
        double ns;
    };

    const row* find(const std::string& operation, const std::string& side,
                    const std::string& size) const {
        auto found = index_.find(operation + "/" + side + "/" + size);
        return found == index_.end() ? nullptr : &rows_[found->second];
    }

    std::vector<row> rows_;
    std::map<std::string, std::size_t> index_;
};

}  // namespace

int main(int argc, char** argv) {
    bench::register_arithmetic();
    bench::register_kernels();
    bench::register_division();
    bench::register_text_bits();
    bench::register_value();
    bench::register_vocabulary();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
