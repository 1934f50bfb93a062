// Runs every operation and conversion of the portable extended type beside the hardware's
// 80-bit long double and requires the same bits, NaNs included.
//
// Input: two 80-bit patterns (10 bytes each, significand first, as the x87 unit stores them),
// a double and an int64 (8 bytes each); a shorter input is padded with zeros. The patterns are
// made canonical first (integer bit set exactly when the exponent is not zero): the type never
// holds the other encodings, which no operation gives.

#include "Extended.h"
#include "Oracles.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using namespace fuzzcheck;
using halvent::ExtendedBits;
using halvent::SoftExtended;

static_assert(halvent::LongDoubleIsExtended, "the oracle is the x87 format");

ExtendedBits Canonical(const std::uint8_t* bytes) {
    ExtendedBits b;
    std::memcpy(&b.significand, bytes, 8);
    std::memcpy(&b.signExponent, bytes + 8, 2);
    const std::uint64_t integerBit = std::uint64_t{1} << 63;
    b.significand =
        (b.signExponent & 0x7FFF) == 0 ? b.significand & ~integerBit : b.significand | integerBit;
    return b;
}

long double Hardware(ExtendedBits b) {
    return static_cast<long double>(SoftExtended::FromBits(b));
}

ExtendedBits BitsOf(long double x) {
    return SoftExtended(x).Bits();
}

std::string Show(ExtendedBits b) {
    char text[40];
    std::snprintf(text, sizeof text, "%04x:%016llx", b.signExponent,
                  static_cast<unsigned long long>(b.significand));
    return text;
}

void Same(SoftExtended soft, long double hardware, std::string_view what, std::string_view input) {
    if (soft.Bits() != BitsOf(hardware)) {
        const std::string message = std::string(what) + ": portable " + Show(soft.Bits()) +
                                    ", hardware " + Show(BitsOf(hardware));
        Fail(message.c_str(), input);
    }
}

void SameDouble(double soft, double hardware, std::string_view what, std::string_view input) {
    if (std::memcmp(&soft, &hardware, sizeof soft) != 0) {
        const std::string message = std::string(what) + ": the doubles differ";
        Fail(message.c_str(), input);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint8_t bytes[36] = {};
    std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    const ExtendedBits aBits = Canonical(bytes);
    const ExtendedBits bBits = Canonical(bytes + 10);
    double d = 0;
    std::memcpy(&d, bytes + 20, 8);
    std::int64_t n = 0;
    std::memcpy(&n, bytes + 28, 8);

    const SoftExtended a = SoftExtended::FromBits(aBits);
    const SoftExtended b = SoftExtended::FromBits(bBits);
    // volatile: the compiler must not fold or reorder what the hardware is asked to do.
    volatile long double ha = Hardware(aBits);
    volatile long double hb = Hardware(bBits);

    Same(a + b, ha + hb, "a + b", input);
    Same(a - b, ha - hb, "a - b", input);
    Same(a * b, ha * hb, "a * b", input);
    Same(a / b, ha / hb, "a / b", input);
    Same(-a, -ha, "-a", input);
    Same(a.Abs(), std::fabs(ha), "|a|", input);

    Expect((a == b) == (ha == hb), "a == b", input);
    Expect((a != b) == (ha != hb), "a != b", input);
    Expect((a < b) == (ha < hb), "a < b", input);
    Expect((a <= b) == (ha <= hb), "a <= b", input);
    Expect((a > b) == (ha > hb), "a > b", input);
    Expect((a >= b) == (ha >= hb), "a >= b", input);
    Expect(a.IsNan() == std::isnan(ha) && a.IsInf() == std::isinf(ha) &&
               a.IsFinite() == std::isfinite(ha) && a.SignBit() == std::signbit(ha),
           "classification", input);

    SameDouble(a.ToDouble(), static_cast<double>(ha), "to double", input);
    // Out of range, the hardware gives the "integer indefinite" like the portable type.
    Expect(a.RoundToInteger() == std::llrint(ha), "round to integer", input);

    volatile double hd = d;
    Same(SoftExtended(d), static_cast<long double>(hd), "from double", input);
    volatile std::int64_t hn = n;
    Same(SoftExtended(n), static_cast<long double>(hn), "from int64", input);
    Same(SoftExtended(static_cast<std::uint64_t>(n)),
         static_cast<long double>(static_cast<std::uint64_t>(hn)), "from uint64", input);
    Same(SoftExtended(static_cast<std::int32_t>(n)),
         static_cast<long double>(static_cast<std::int32_t>(hn)), "from int32", input);

    // Mixed: a double operand is converted first (a signalling NaN made quiet there), as the
    // core writes it; held in a long double so the hardware does the same.
    volatile long double hdl = hd;
    Same(a * d, ha * hdl, "a * double", input);
    Same(d / a, hdl / ha, "double / a", input);
    return 0;
}
