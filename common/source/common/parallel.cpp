#include "common/parallel.hpp"

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace quenlo {

void set_flush_to_zero() {
#if defined(__SSE__) || defined(__x86_64__)
  constexpr unsigned flush_to_zero = 0x8000;       // results that would be denormal become 0
  constexpr unsigned denormals_are_zero = 0x0040;  // denormal operands read as 0
  _mm_setcsr(_mm_getcsr() | flush_to_zero | denormals_are_zero);
#endif
}

}  // namespace quenlo
