// Timing of the engine against its baseline in the same run, and the one-line result each
// benchmark prints for scripts/bench's table.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

/// Times an engine round and a baseline round back to back, alternating which goes first, so a
/// busy machine slows both alike. The side that runs right after itself finds its data warmer, so
/// a single round's ratio leans toward whichever went second; the figure is the median ratio over
/// pairs of rounds, one of each order, where that lean cancels.
class Interleaved {
public:
    template <class Engine, class Baseline>
    void Round(Engine&& engine, Baseline&& baseline) {
        Round(engine, baseline, [] {});
    }
    /// As Round, with `before` run untimed ahead of each of the two (the scene moved, say).
    template <class Engine, class Baseline, class Before>
    void Round(Engine&& engine, Baseline&& baseline, Before&& before) {
        double e, b;
        if ((rounds_++ & 1) == 0) {
            before();
            e = Time(engine);
            before();
            b = Time(baseline);
        } else {
            before();
            b = Time(baseline);
            before();
            e = Time(engine);
        }
        engineSeconds_.push_back(e);
        baselineSeconds_.push_back(b);
        if ((rounds_ & 1) == 0) {  // this round closed a pair: one of each order
            const double pairBaseline = b + baselineSeconds_[rounds_ - 2];
            ratios_.push_back(pairBaseline > 0 ? (e + engineSeconds_[rounds_ - 2]) / pairBaseline
                                               : 0);
        }
    }

    double MedianRatio() const {
        if (ratios_.empty() && rounds_ == 1 && baselineSeconds_[0] > 0)  // no pair yet
            return engineSeconds_[0] / baselineSeconds_[0];
        return Median(ratios_);
    }
    double MedianEngineSeconds() const { return Median(engineSeconds_); }
    double MedianBaselineSeconds() const { return Median(baselineSeconds_); }
    size_t rounds() const { return rounds_; }

    static double Median(std::vector<double> values) {
        if (values.empty()) return 0;
        auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
        std::nth_element(values.begin(), middle, values.end());
        return *middle;
    }

private:
    template <class F>
    static double Time(F& f) {
        const auto start = std::chrono::steady_clock::now();
        f();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    std::vector<double> engineSeconds_, baselineSeconds_, ratios_;
    size_t rounds_ = 0;
};

/// Whether a figure must stay at or under its goal, or reach it, or is only reported.
enum class Goal { AtMost, AtLeast, Report };

/// One figure against its goal, and what it compares.
struct Result {
    std::string measure;
    double value;
    Goal goal;
    double target;
    std::string unit;
    std::string compares;
};

inline std::vector<Result>& Kept() {
    static std::vector<Result> results;
    return results;
}

/// Keeps `result` for the table printed after the run; a benchmark runs more than once while
/// its iteration count is found, and the last run's figure stands.
inline void Report(Result result) {
    auto& kept = Kept();
    for (Result& r : kept) {
        if (r.measure == result.measure) {
            r = std::move(result);
            return;
        }
    }
    kept.push_back(std::move(result));
}

/// Prints the rows of scripts/bench's table: what is measured, the figure, the goal, whether it
/// is met and what it compares. Rows start with "| ", which nothing else a benchmark prints does.
inline void PrintResults() {
    for (const Result& r : Kept()) {
        const int digits = r.value >= 100 ? 0 : r.value >= 1 ? 2 : 3;
        if (r.goal == Goal::Report) {
            std::printf("| %s | %.*f%s | - | reported | %s |\n", r.measure.c_str(), digits, r.value,
                        r.unit.c_str(), r.compares.c_str());
            continue;
        }
        const bool met = r.goal == Goal::AtMost ? r.value <= r.target : r.value >= r.target;
        std::printf("| %s | %.*f%s | %s %g%s | %s | %s |\n", r.measure.c_str(), digits, r.value,
                    r.unit.c_str(), r.goal == Goal::AtMost ? "<=" : ">=", r.target, r.unit.c_str(),
                    met ? "met" : "NOT met", r.compares.c_str());
    }
    std::fflush(stdout);
}

/// The main of a benchmark program that reports results.
inline int Main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintResults();
    return 0;
}

}  // namespace bench
