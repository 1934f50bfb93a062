#include "AqiDecimal.h"

#include "NumberText.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace halvent {

namespace {

// Below 10^18 an integer part fits an int64 with room for the products below.
constexpr std::int64_t MaxWholeDigits = 18;

// Drops the trailing zeros into the exponent and the leading zeros; zero gets exponent 0.
void Normalise(ExactDecimal& value) {
    const std::size_t first = value.digits.find_first_not_of('0');
    if (first == std::string::npos) {
        value.digits.clear();
        value.exponent = 0;
        value.negative = false;
        return;
    }
    const std::size_t last = value.digits.find_last_not_of('0');
    value.exponent += static_cast<std::int64_t>(value.digits.size() - 1 - last);
    // In place: no second string for every value read.
    value.digits.erase(last + 1).erase(0, first);
}

// A non-negative value as whole part and fraction 0.(zeros × "0")(fraction); `huge` when the
// whole part has more than MaxWholeDigits digits.
struct Parts {
    bool huge = false;
    std::int64_t whole = 0;
    std::int64_t zeros = 0;
    std::string_view fraction;
};

std::int64_t DigitsValue(std::string_view digits) {
    std::int64_t value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
    }
    return value;
}

Parts PartsOf(const ExactDecimal& value) {
    Parts parts;
    const auto size = static_cast<std::int64_t>(value.digits.size());
    const std::int64_t wholeDigits = size + value.exponent;
    if (wholeDigits > MaxWholeDigits) {
        parts.huge = true;
        return parts;
    }
    const std::string_view digits = value.digits;
    if (value.exponent >= 0) {
        parts.whole = DigitsValue(digits);
        for (std::int64_t k = 0; k < value.exponent; ++k) {
            parts.whole *= 10;
        }
    } else if (wholeDigits <= 0) {
        parts.zeros = -wholeDigits;
        parts.fraction = digits;
    } else {
        const auto split = static_cast<std::size_t>(wholeDigits);
        parts.whole = DigitsValue(digits.substr(0, split));
        parts.fraction = digits.substr(split);
    }
    return parts;
}

} // namespace

ExactDecimal ReadExactDecimal(std::string_view text, std::string_view separator) {
    const std::optional<RealParts> parts = SplitReal(text, separator);
    if (!parts) {
        throw ConvertError("'" + std::string(text) + "' is not a valid floating point value");
    }
    const std::int64_t exponent = CappedExponent(*parts);
    ExactDecimal value;
    value.negative = parts->negative;
    value.digits.reserve(parts->whole.size() + parts->fraction.size());
    value.digits.append(parts->whole).append(parts->fraction);
    value.exponent = exponent - static_cast<std::int64_t>(parts->fraction.size());
    Normalise(value);
    return value;
}

int CompareExact(const ExactDecimal& value, std::int64_t bound) {
    if (value.negative) {
        return -1;
    }
    const Parts parts = PartsOf(value);
    if (parts.huge || parts.whole > bound) {
        return 1;
    }
    if (parts.whole < bound) {
        return -1;
    }
    return parts.fraction.empty() ? 0 : 1;
}

std::int64_t CeilScaledExcess(const ExactDecimal& value, std::int64_t base, std::int64_t numerator,
                              std::int64_t denominator) {
    const Parts parts = PartsOf(value);
    // numerator × fraction as its floor and whether nothing is left over. With fewer than
    // 1000 as numerator and three zeros after the point, the product stays below 1.
    std::int64_t carry = 0;
    bool exact = parts.fraction.empty();
    if (!exact && parts.zeros < 3) {
        exact = true;
        for (auto digit = parts.fraction.rbegin(); digit != parts.fraction.rend(); ++digit) {
            const std::int64_t product = numerator * (*digit - '0') + carry;
            exact = exact && product % 10 == 0;
            carry = product / 10;
        }
        for (std::int64_t k = 0; k < parts.zeros; ++k) {
            exact = exact && carry % 10 == 0;
            carry /= 10;
        }
    }
    const std::int64_t scaled = numerator * (parts.whole - base) + carry;
    // With a positive remainder r < 1: ceil((n + r) / d) is floor(n / d) + 1.
    return exact ? (scaled + denominator - 1) / denominator : scaled / denominator + 1;
}

ExactDecimal RoundHalfEven(const ExactDecimal& value, std::int32_t decimals) {
    const std::int64_t kept = static_cast<std::int64_t>(value.digits.size()) + value.exponent +
                              decimals; // digits before the cut
    if (value.exponent >= -decimals || value.IsZero()) {
        return value;
    }
    ExactDecimal rounded;
    rounded.exponent = -decimals;
    if (kept < 0) {
        return ExactDecimal{}; // below half a unit: the first dropped digit is a zero
    }
    const auto cut = static_cast<std::size_t>(kept);
    rounded.digits.assign(value.digits, 0, cut);
    // Normalised digits end in a non-zero digit, so the dropped part is exactly one half only
    // when it is the single digit 5.
    const char first = cut < value.digits.size() ? value.digits[cut] : '0';
    const bool half = first == '5' && cut + 1 == value.digits.size();
    const bool odd = !rounded.digits.empty() && (rounded.digits.back() - '0') % 2 == 1;
    if (first > '5' || (first == '5' && !half) || (half && odd)) {
        std::size_t k = rounded.digits.size();
        while (k > 0 && rounded.digits[k - 1] == '9') {
            rounded.digits[--k] = '0';
        }
        if (k == 0) {
            rounded.digits.insert(rounded.digits.begin(), '1');
        } else {
            ++rounded.digits[k - 1];
        }
    }
    Normalise(rounded);
    return rounded;
}

ExactDecimal DecimalOfFraction(std::int64_t numerator, std::int64_t denominator) {
    constexpr std::int64_t Scale = 1'000'000;
    const std::int64_t divisor = std::gcd(numerator, denominator);
    numerator /= divisor;
    denominator /= divisor;
    ExactDecimal value;
    value.negative = numerator < 0;
    // The reduced denominator divides 10^6, so the quotient below is exact, and below 10^18.
    const std::int64_t magnitude = numerator < 0 ? -numerator : numerator;
    const std::int64_t scaled = magnitude * (Scale / denominator);
    std::string digits;
    for (std::int64_t rest = scaled; rest > 0; rest /= 10) {
        digits.push_back(static_cast<char>('0' + rest % 10));
    }
    std::reverse(digits.begin(), digits.end());
    value.digits = digits;
    value.exponent = -6;
    Normalise(value);
    return value;
}

std::string ExactDecimalText(const ExactDecimal& value, std::string_view separator) {
    if (value.IsZero()) {
        return "0";
    }
    const std::int64_t first = value.exponent + static_cast<std::int64_t>(value.digits.size()) - 1;
    const std::int64_t limit = std::numeric_limits<int>::max() / 2;
    return DecimalText(value.negative, value.digits,
                       static_cast<int>(std::clamp(first, -limit, limit)), separator);
}

} // namespace halvent
