#pragma once

// The maker's addresses shown and opened by the about dialog. Fixed settings, kept here only.
inline constexpr const char* ShownWebAddress = "www.example.org/halvent";
inline constexpr const char* OpenedWebAddress = "https://www.example.org/halvent/";
inline constexpr const char* MailAddress = "halvent@example.com";
