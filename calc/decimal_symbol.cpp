// The decimal separator that both conversions share.
#include "calc/number_text.h"

#include <atomic>

namespace quorvane {
namespace {

std::atomic<char> decimalSymbol{'.'};

}  // namespace

char DecimalSymbol() { return decimalSymbol.load(std::memory_order_relaxed); }

void SetDecimalSymbol(char symbol) { decimalSymbol.store(symbol, std::memory_order_relaxed); }

}  // namespace quorvane
