#pragma once

// Independent readings of the number texts, kept deliberately plain so that a disagreement with
// the core points at the core. Texts are bytes; only the ASCII space counts as a blank.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace fuzzcheck {

// Prints what broke and the input in a form that survives NULs and control bytes, then aborts
// so that libFuzzer keeps the input as a finding.
[[noreturn]] inline void Fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "property broken: %s\ntext (%zu bytes):", what, text.size());
    for (unsigned char c : text) {
        std::fprintf(stderr, " %02x", c);
    }
    std::fprintf(stderr, "\n");
    std::abort();
}

inline void Expect(bool holds, const char* what, std::string_view text) {
    if (!holds) {
        Fail(what, text);
    }
}

inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The real-number grammar as a state machine:
//   blanks* [+-]? (digits (sep digits*)? | sep digits*) ([eE] [+-]? digits*)? blanks*
// On a match, gives the same number spelt for the C library: "[-]I.FeX" with "." as the point.
inline std::optional<std::string> RealText(std::string_view text, char separator) {
    enum class State { Lead, Sign, Whole, Fraction, ExpLetter, ExpSign, ExpDigits, Trail };
    State state = State::Lead;
    std::string sign, whole, fraction, exponent;
    for (char c : text) {
        const bool digit = IsDigit(c);
        const bool blank = c == ' ';
        const bool signChar = c == '+' || c == '-';
        const bool sep = c == separator;
        const bool expLetter = c == 'e' || c == 'E';
        switch (state) {
        case State::Lead:
            if (blank) {
                continue;
            }
            if (signChar) {
                sign = c == '-' ? "-" : "";
                state = State::Sign;
                continue;
            }
            [[fallthrough]];
        case State::Sign:
            if (digit) {
                whole += c;
                state = State::Whole;
            } else if (sep) {
                state = State::Fraction;
            } else {
                return std::nullopt;
            }
            continue;
        case State::Whole:
            if (digit) {
                whole += c;
                continue;
            }
            if (sep) {
                state = State::Fraction;
                continue;
            }
            break;
        case State::Fraction:
            if (digit) {
                fraction += c;
                continue;
            }
            break;
        case State::ExpLetter:
            if (signChar) {
                exponent += c;
                state = State::ExpSign;
                continue;
            }
            [[fallthrough]];
        case State::ExpSign:
        case State::ExpDigits:
            if (digit) {
                exponent += c;
                state = State::ExpDigits;
                continue;
            }
            if (blank) {
                state = State::Trail;
                continue;
            }
            return std::nullopt;
        case State::Trail:
            if (blank) {
                continue;
            }
            return std::nullopt;
        }
        // Whole or Fraction, and neither a digit nor (in Whole) the separator.
        if (expLetter) {
            state = State::ExpLetter;
        } else if (blank) {
            state = State::Trail;
        } else {
            return std::nullopt;
        }
    }
    if (state == State::Lead || state == State::Sign) {
        return std::nullopt;
    }
    if (exponent.empty() || exponent == "+" || exponent == "-") {
        exponent = "0";
    }
    return sign + (whole.empty() ? "0" : whole) + "." + fraction + "e" + exponent;
}

// Significant digits of a text RealText accepted: mantissa digits without leading or trailing
// zeros.
inline std::size_t SignificantDigits(std::string_view cText) {
    std::string digits;
    for (char c : cText) {
        if (c == 'e') {
            break;
        }
        if (IsDigit(c)) {
            digits += c;
        }
    }
    const auto first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        return 0;
    }
    return digits.find_last_not_of('0') - first + 1;
}

// The C library's correctly rounded reading, in the "C" locale whatever the process has set.
// Empty when the value is beyond the extended range.
inline std::optional<long double> ReadReal(const std::string& cText) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    const long double value = strtold_l(cText.c_str(), nullptr, cLocale);
    if (std::isinf(value)) {
        return std::nullopt;
    }
    return value;
}

// Halfway between the largest double and 2^1024: from here on, rounding to double overflows
// (the tie goes to the even neighbour, 2^1024).
inline constexpr long double DoubleOverflowEdge = 0x1.fffffffffffff8p1023L;

// The integer grammar: leading blanks, then [+-]?digits+ that fits 32 bits, or
// ($|x|X|0x|0X) with 1 to 8 hex digits taken as a 32-bit pattern. Empty on no match or when a
// decimal is out of range; `outOfRange` tells the two apart.
inline std::optional<std::int32_t> ReadInteger(std::string_view text, bool& outOfRange) {
    outOfRange = false;
    const auto start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view rest = text.substr(start);
    for (std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (rest.starts_with(prefix)) {
            const std::string_view hex = rest.substr(prefix.size());
            if (hex.empty() || hex.size() > 8 ||
                hex.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos) {
                return std::nullopt;
            }
            std::uint32_t pattern = 0;
            std::from_chars(hex.data(), hex.data() + hex.size(), pattern, 16);
            return static_cast<std::int32_t>(pattern);
        }
    }
    bool negative = false;
    if (rest.starts_with('+') || rest.starts_with('-')) {
        negative = rest[0] == '-';
        rest.remove_prefix(1);
    }
    if (rest.empty() || rest.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    std::int64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), magnitude);
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (ec == std::errc::result_out_of_range || value < INT32_MIN || value > INT32_MAX) {
        outOfRange = true;
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

inline std::string FloatMessage(std::string_view text) {
    return "'" + std::string(text) + "' is not a valid floating point value";
}

inline std::string IntMessage(std::string_view text) {
    return "'" + std::string(text) + "' is not a valid integer value";
}

} // namespace fuzzcheck
