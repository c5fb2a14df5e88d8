// Benchmark entry point. Started with --long-run-footprint N, the program is instead the process
// in which BM_LongRunFootprint measures a long run's memory, with nothing else run before it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

int RunLongRunFootprint(int levels);

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--long-run-footprint") == 0) return RunLongRunFootprint(std::atoi(argv[2]));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
