#pragma once

// Registers the pictures and the face compiled into this library. Safe to call any number of
// times; nothing else would pull them into the program, as the library is static.
void LoadResources();
