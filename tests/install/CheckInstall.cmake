# Installs the build into scratch DESTDIRs, each install component alone and then everything, and
# checks that every file lands where the desktop, man and the shell look for it, that no file is
# left outside a component, and that the files name each other consistently (menu entry ->
# program and icon, metainfo -> menu entry).
# Run with -DBUILD_DIR=<build tree> -DWORK_DIR=<scratch directory> -DCOMPONENTS=<gui,cli>
# -DVERSION=<project version>.
include(${CMAKE_CURRENT_LIST_DIR}/InstallLayout.cmake)

# Installs into WORK_DIR/<name>/root, with `--component <component>` unless it is empty, and sets
# `prefix` to the installed /usr and `installed` to the sorted files under it.
function(halvent_install name component)
    set(ENV{DESTDIR} "${WORK_DIR}/${name}/root")
    set(only "")
    if(component)
        set(only --component ${component})
    endif()
    execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix /usr ${only}
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
        halvent_fail("cmake --install ${only} failed (${rc}):\n${out}")
    endif()
    set(root "${WORK_DIR}/${name}/root/usr")
    file(GLOB_RECURSE files RELATIVE "${root}" "${root}/*")
    list(SORT files)
    set(prefix "${root}" PARENT_SCOPE)
    set(installed "${files}" PARENT_SCOPE)
endfunction()

function(halvent_expect_files what got want)
    if(NOT got STREQUAL want)
        string(REPLACE ";" "\n  " got "${got}")
        string(REPLACE ";" "\n  " want "${want}")
        halvent_fail("${what}: installed files differ\ngot:\n  ${got}\nexpected:\n  ${want}")
    endif()
endfunction()

function(halvent_check_program file)
    file(READ "${file}" magic HEX LIMIT 4)
    execute_process(COMMAND test -x "${file}" RESULT_VARIABLE not_executable)
    if(NOT magic STREQUAL "7f454c46" OR NOT not_executable EQUAL 0)
        halvent_fail("${file} is not an executable program")
    endif()
endfunction()

# What every package's documentation needs: a machine-readable copyright file naming the
# program's licence, and the changelog.
function(halvent_check_doc prefix package)
    file(READ "${prefix}/share/doc/${package}/copyright" copyright)
    string(FIND "${copyright}" "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n" format)
    string(FIND "${copyright}" "\nLicense: Expat\n Permission is hereby granted" expat)
    if(NOT format EQUAL 0 OR expat EQUAL -1)
        halvent_fail("share/doc/${package}/copyright is not a copyright file with the Expat licence")
    endif()
    halvent_check_gzip_n("${prefix}/share/doc/${package}/changelog.gz")
endfunction()

function(halvent_check_gui prefix)
    halvent_check_program("${prefix}/bin/halvent")
    halvent_check_gzip_n("${prefix}/share/man/man1/halvent.1.gz")
    halvent_check_doc("${prefix}" halvent)

    foreach(size IN LISTS HALVENT_ICON_SIZES)
        set(png "${prefix}/share/icons/hicolor/${size}x${size}/apps/net.halvent.Halvent.png")
        halvent_png_info("${png}" icon)
        if(NOT icon_WIDTH EQUAL size OR NOT icon_HEIGHT EQUAL size)
            halvent_fail("${png} is ${icon_WIDTH}x${icon_HEIGHT}, its folder says ${size}x${size}")
        endif()
    endforeach()
    file(READ "${prefix}/share/icons/hicolor/scalable/apps/net.halvent.Halvent.svg" svg)
    if(NOT svg MATCHES "<svg ")
        halvent_fail("the scalable icon is not an SVG drawing")
    endif()

    set(desktop "${prefix}/share/applications/net.halvent.Halvent.desktop")
    halvent_desktop_value("${desktop}" Exec exec)
    halvent_desktop_value("${desktop}" Icon icon)
    if(NOT EXISTS "${prefix}/bin/${exec}")
        halvent_fail("the menu entry starts '${exec}', which is not installed in bin/")
    endif()
    if(NOT EXISTS "${prefix}/share/icons/hicolor/scalable/apps/${icon}.svg")
        halvent_fail("the menu entry's icon '${icon}' is not installed in the hicolor theme")
    endif()

    file(READ "${prefix}/share/metainfo/net.halvent.Halvent.metainfo.xml" metainfo)
    if(NOT metainfo MATCHES "<id>net\\.halvent\\.Halvent</id>")
        halvent_fail("the metainfo file's id does not match its file name")
    endif()
    if(NOT metainfo MATCHES "<launchable type=\"desktop-id\">net\\.halvent\\.Halvent\\.desktop</launchable>")
        halvent_fail("the metainfo file does not launch the installed menu entry")
    endif()
endfunction()

function(halvent_check_cli prefix)
    halvent_check_program("${prefix}/bin/halvent-cli")
    halvent_check_gzip_n("${prefix}/share/man/man1/halvent-cli.1.gz")
    halvent_check_doc("${prefix}" halvent-cli)
    # The installed program runs on its own and is this build's version.
    execute_process(COMMAND "${prefix}/bin/halvent-cli" --version
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0 OR NOT out MATCHES "halvent-cli.* ${VERSION}")
        halvent_fail("installed halvent-cli --version gave ${rc}: ${out}")
    endif()
    file(READ "${prefix}/share/bash-completion/completions/halvent-cli" completion)
    if(NOT completion MATCHES "complete [^\n]*halvent-cli")
        halvent_fail("the bash completion does not complete halvent-cli")
    endif()
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
string(REPLACE "," ";" COMPONENTS "${COMPONENTS}")
set(everything "")
foreach(component IN LISTS COMPONENTS)
    string(TOUPPER ${component} upper)
    halvent_install(${component} ${component})
    halvent_expect_files("component ${component}" "${installed}" "${HALVENT_${upper}_FILES}")
    cmake_language(CALL halvent_check_${component} "${prefix}")
    list(APPEND everything ${HALVENT_${upper}_FILES})
endforeach()
# A plain install is the components together: nothing is installed outside them.
list(SORT everything)
halvent_install(all "")
halvent_expect_files("everything" "${installed}" "${everything}")
file(REMOVE_RECURSE "${WORK_DIR}")
