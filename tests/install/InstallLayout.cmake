# What an installation puts under its prefix, per install component and Debian package, and small
# readers for the installed files. Shared by the install check and the package check, so both hold
# the same expectations.
cmake_policy(VERSION 3.25)
set(HALVENT_ICON_SIZES 16 24 32 48 64 128 256)
set(HALVENT_GUI_PACKAGE halvent)
set(HALVENT_GUI_FILES
    bin/halvent
    share/man/man1/halvent.1.gz
    share/applications/net.halvent.Halvent.desktop
    share/metainfo/net.halvent.Halvent.metainfo.xml
    share/icons/hicolor/scalable/apps/net.halvent.Halvent.svg
    share/doc/halvent/copyright
    share/doc/halvent/changelog.gz
    share/doc/halvent/LICENSE-Apache-2.0
    share/doc/halvent/halvent-hei.README.md)
foreach(size IN LISTS HALVENT_ICON_SIZES)
    list(APPEND HALVENT_GUI_FILES share/icons/hicolor/${size}x${size}/apps/net.halvent.Halvent.png)
endforeach()
set(HALVENT_CLI_PACKAGE halvent-cli)
set(HALVENT_CLI_FILES
    bin/halvent-cli
    share/man/man1/halvent-cli.1.gz
    share/bash-completion/completions/halvent-cli
    share/doc/halvent-cli/copyright
    share/doc/halvent-cli/changelog.gz)
list(SORT HALVENT_GUI_FILES)
list(SORT HALVENT_CLI_FILES)

function(halvent_fail)
    string(JOIN "" message ${ARGN})
    message(FATAL_ERROR "${message}")
endfunction()

# Width, height, colour type and palette size of a PNG file, read from its chunks.
function(halvent_png_info file prefix)
    file(READ "${file}" signature HEX LIMIT 8)
    if(NOT signature STREQUAL "89504e470d0a1a0a")
        halvent_fail("${file} is not a PNG image")
    endif()
    file(SIZE "${file}" size)
    set(offset 8)
    set(palette 0)
    while(offset LESS size)
        file(READ "${file}" head HEX OFFSET ${offset} LIMIT 8)
        string(SUBSTRING "${head}" 0 8 length_hex)
        string(SUBSTRING "${head}" 8 8 type)
        math(EXPR length "0x${length_hex}")
        math(EXPR data "${offset} + 8")
        if(type STREQUAL "49484452") # IHDR
            file(READ "${file}" ihdr HEX OFFSET ${data} LIMIT 10)
            string(SUBSTRING "${ihdr}" 0 8 width_hex)
            string(SUBSTRING "${ihdr}" 8 8 height_hex)
            string(SUBSTRING "${ihdr}" 18 2 colour_hex)
            math(EXPR width "0x${width_hex}")
            math(EXPR height "0x${height_hex}")
            math(EXPR colour "0x${colour_hex}")
        elseif(type STREQUAL "504c5445") # PLTE
            math(EXPR palette "${length} / 3")
        elseif(type STREQUAL "49454e44") # IEND
            break()
        endif()
        math(EXPR offset "${data} + ${length} + 4")
    endwhile()
    set(${prefix}_WIDTH ${width} PARENT_SCOPE)
    set(${prefix}_HEIGHT ${height} PARENT_SCOPE)
    set(${prefix}_COLOUR_TYPE ${colour} PARENT_SCOPE)
    set(${prefix}_PALETTE ${palette} PARENT_SCOPE)
endfunction()

# The value of `key` in the [Desktop Entry] group of a desktop entry (untranslated key only).
function(halvent_desktop_value file key out)
    file(STRINGS "${file}" lines REGEX "^${key}=")
    list(LENGTH lines count)
    if(NOT count EQUAL 1)
        halvent_fail("${file}: expected one ${key}= line, found ${count}")
    endif()
    string(REGEX REPLACE "^${key}=" "" value "${lines}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

# Fails unless `file` is gzip data written with -n: no file name and no time stamp in its header,
# as Debian wants for manual pages and changelogs (the same file whenever it is built).
function(halvent_check_gzip_n file)
    file(READ "${file}" head HEX LIMIT 8)
    string(SUBSTRING "${head}" 0 4 magic)
    string(SUBSTRING "${head}" 6 2 flags)
    string(SUBSTRING "${head}" 8 8 mtime)
    if(NOT magic STREQUAL "1f8b")
        halvent_fail("${file} is not gzip data")
    endif()
    if(NOT flags STREQUAL "00" OR NOT mtime STREQUAL "00000000")
        halvent_fail("${file} carries a name or time stamp (flags ${flags}, time ${mtime})")
    endif()
endfunction()
