// The page's module for the test of std::terminate, never shipped: the
// page's own, whose allocation that the test chooses calls std::terminate,
// wherever in the module it comes. The test sets the page's global
// terminateAtAllocation to n, before the page's scripts or later: the n-th
// allocation from then on terminates.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdlib>
#include <exception>
#include <new>

namespace {

// Whether this allocation is the one chosen, counting down the page's global.
EM_JS(int, TerminatesHere, (), {
  return typeof self.terminateAtAllocation == 'number' && --self.terminateAtAllocation == 0;
});

}  // namespace

void* operator new(std::size_t size) {
  if (TerminatesHere()) std::terminate();
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
