#include "Single.h"

#include "Assessment.h"
#include "IndexTable.h"

#include <cstdio>

namespace halvent::cli {

namespace {

constexpr std::array<std::string_view, 3> Names{"SO2", "NO2", "TSP"};

std::string ColourText(const Rgb& colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
    return text;
}

} // namespace

std::string AssessReading(const std::array<std::string, 3>& concentrations,
                          const SingleOptions& options) {
    IndexReport r;
    AssessIndex(concentrations[0], concentrations[1], concentrations[2], options.separator, r);
    const std::array<const std::string*, 3> subIndices{&r.Label9, &r.Label10, &r.Label11};
    std::string out;
    for (std::size_t k = 0; k < 3; ++k) {
        out.append("浓度(mg/m3) ").append(Names[k]).append(": ").append(concentrations[k]) += '\n';
    }
    for (std::size_t k = 0; k < 3; ++k) {
        out.append("污染指数 ").append(Names[k]).append(": ").append(*subIndices[k]) += '\n';
    }
    out.append(r.Label12) += '\n';
    out.append(r.Label13) += '\n';
    out.append(r.Label14) += '\n';
    out.append("颜色: ").append(ColourText(*r.Label15)) += '\n';
    out.append("对健康的影响: ").append(r.Label16) += '\n';
    out.append("建议采取的措施: ").append(r.Label17) += '\n';
    return out;
}

std::string ConcentrationsReading(const std::array<std::string, 3>& indices,
                                  const SingleOptions& options) {
    ConcentrationReport r;
    RequestConcentrations(indices[0], indices[1], indices[2], options.separator, r);
    const std::array<const std::string*, 3> results{&r.Label9, &r.Label10, &r.Label11};
    std::string out;
    for (std::size_t k = 0; k < 3; ++k) {
        out.append("污染指数 ").append(Names[k]).append(": ").append(indices[k]) += '\n';
    }
    for (std::size_t k = 0; k < 3; ++k) {
        out.append("浓度(mg/m3) ").append(Names[k]).append(": ").append(*results[k]) += '\n';
    }
    return out;
}

} // namespace halvent::cli
