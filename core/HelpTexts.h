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

// The table dialog's caption, the title over the table (its trailing blanks space the layout)
// and the unit, its power set small and high ("单位：mg/m   ", "3").
struct IndexTableHeading {
    std::string_view caption;
    std::string_view title;
    std::string_view unit;
    std::string_view unitPower;
};
const IndexTableHeading& IndexTableHeadingTexts();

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

// The about box's fixed lines as it shows them, blanks included, and what the links and the
// icon say to screen readers.
struct AboutLines {
    std::string_view product;         // "Halvent"
    std::string_view iconName;        // "Halvent 图标"
    std::string_view version;         // "版本：1.0 1    "
    std::string_view author;          // "作        者：Tolvin      "
    std::string_view date;            // "2001年2月"
    std::string_view webLabel;        // "个人主页："
    std::string_view mailLabel;       // "电子邮箱："
    std::string_view maker;           // "Brenholt "
    std::string_view webDescription;  // the web link's accessible description
    std::string_view mailDescription; // the mail link's
};
const AboutLines& AboutBoxLines();

// "mailto:" with the address and the subject, as clicking the mail address opens it.
std::string AboutMailLink();

} // namespace halvent
