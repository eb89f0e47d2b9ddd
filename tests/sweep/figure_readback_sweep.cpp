// Shows every figure as text and reads it back: the text must give the same
// figure again (either zero gives +0). Sweeps all 2^32 bit patterns, or every
// stride-th one, split over threads.
//
//   figure_readback_sweep [stride] [threads]
//
// Prints how many figures were checked and the first failures, and exits
// with 1 if any figure did not come back.
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/calc/figure_readback.h"

namespace {

struct Tally {
  std::atomic<std::uint64_t> checked{0};
  std::atomic<std::uint64_t> failed{0};
  std::mutex reportLock;
};

void Sweep(std::uint64_t first, std::uint64_t step, Tally& tally) {
  std::uint64_t checked = 0;
  std::string text;
  for (std::uint64_t bits = first; bits < (std::uint64_t{1} << 32); bits += step) {
    const auto pattern = static_cast<std::uint32_t>(bits);
    float figure;
    std::memcpy(&figure, &pattern, sizeof figure);
    if (!std::isfinite(figure)) continue;
    ++checked;
    if (!quorvane::ShownFigureReadsBack(figure, text) && tally.failed.fetch_add(1) < 20) {
      const std::lock_guard<std::mutex> lock(tally.reportLock);
      std::printf("bits 0x%08X: %.9g shows as %s\n", pattern, static_cast<double>(figure),
                  text.c_str());
    }
  }
  tally.checked += checked;
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint64_t stride = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1;
  unsigned threads = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10))
                              : std::thread::hardware_concurrency();
  if (stride == 0 || threads == 0) {
    std::fprintf(stderr, "usage: %s [stride >= 1] [threads >= 1]\n", argv[0]);
    return 2;
  }
  Tally tally;
  std::vector<std::thread> workers;
  for (unsigned worker = 0; worker < threads; ++worker) {
    workers.emplace_back(Sweep, worker * stride, stride * threads, std::ref(tally));
  }
  for (std::thread& worker : workers) worker.join();
  std::printf("%llu finite figures checked, %llu did not read back\n",
              static_cast<unsigned long long>(tally.checked.load()),
              static_cast<unsigned long long>(tally.failed.load()));
  return tally.failed == 0 ? 0 : 1;
}
