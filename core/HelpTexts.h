#pragma once

#include <array>
#include <string>
#include <string_view>

// The help menu's fixed texts of the old index, as every front end shows them: the glossary,
// the index/concentration table and the about box's addresses.
namespace halvent {

// The glossary's explanations of SO2, NO2 and TSP, in that order; "\r\n" where the dialog
// breaks a line.
const std::array<std::string_view, 3>& GlossaryTexts();

// The index/concentration table: a header row, then a row per band of the scale with its index
// range, each pollutant's top concentration, the air quality, health effects and measures.
inline constexpr std::size_t IndexTableColumns = 7;
inline constexpr std::size_t IndexTableRows = 7;
using IndexTableTexts = std::array<std::array<std::string, IndexTableColumns>, IndexTableRows>;
IndexTableTexts IndexTableCells();

// The table's column widths in pixels.
inline constexpr std::array<int, IndexTableColumns> IndexTableColumnWidths{64,  64,  61, 59,
                                                                           172, 418, 392};

// The maker's addresses in the about box: fixed settings, kept here only.
struct AboutAddresses {
    std::string_view shownWeb;  // the link's text
    std::string_view openedWeb; // what clicking it opens
    std::string_view mail;
    std::string_view mailSubject; // the subject a new mail starts with
};

const AboutAddresses& AboutBoxAddresses();

// "mailto:" with the address and the subject, as clicking the mail address opens it.
std::string AboutMailLink();

} // namespace halvent
