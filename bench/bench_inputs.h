// The inputs the benchmarks share: what people type into the fields and the
// figures the program shows.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace quorvane::bench {

// A realistic mix of field texts: design zeros, whole numbers, decimals,
// percent-like factors, exponents and the odd space or sign.
inline const std::vector<std::string>& FieldTexts() {
  static const std::vector<std::string> texts = {
      "0",     "100",   "12.5",   "0.75", "2",        "1.5",     "250",    "0.9",
      " 7 ",   "1E3",   "2.5e-1", "-10",  "0.333333", "1250.75", "45",     "0.05",
      "3",     "1000",  "0.5",    "60",   "1.25",     "99.99",   "+4",     "0.001",
      "10000", "8.125", "0",      "0",    "3.75",     "1e2",     "17.333", "0.0",
  };
  return texts;
}

// Figures the output fields show: totals and their multiples.
inline const std::vector<float>& OutputFigures() {
  static const std::vector<float> figures = {
      37.5f,      375.0f,   1125.0f, 0.333333343f, 3.33333349f, 10.0f,
      0.8f,       8.0f,     24.0f,   -6.0f,        -60.0f,      1234.5678f,
      12345.678f, 0.1f,     0.0f,    1e16f,        4.2e-5f,     987654.3f,
      75.0f,      2250.0f,  56.789f, 1.5e10f,      3.4e38f,     0.00011f,
      123.456f,   7.25f,    72.5f,   217.5f,       1.401e-45f,  562949953421312.0f,
      31.4159f,   2.71828f,
  };
  return figures;
}

// A typical filled-in form: five weapons in use, three rows left at "0".
inline std::array<std::string, 24> TypicalForm() {
  return {"120",  "2.5", "0.85", "75", "1.2", "0.9", "300", "6", "0.6", "45", "0.75", "0.95",
          "1500", "12",  "0.4",  "0",  "0",   "0",   "0",   "0", "0",   "0",  "0",    "0"};
}

}  // namespace quorvane::bench
