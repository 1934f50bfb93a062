# Installs the build into a scratch DESTDIR and checks that every file lands where the desktop
# looks for it, and that the files name each other consistently (menu entry -> program and icon,
# metainfo -> menu entry).
# Run with -DBUILD_DIR=<build tree> -DWORK_DIR=<scratch directory>.
include(${CMAKE_CURRENT_LIST_DIR}/InstallLayout.cmake)

file(REMOVE_RECURSE "${WORK_DIR}")
set(ENV{DESTDIR} "${WORK_DIR}/root")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix /usr
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
    halvent_fail("cmake --install failed (${rc}):\n${out}")
endif()
set(prefix "${WORK_DIR}/root/usr")

file(GLOB_RECURSE installed RELATIVE "${prefix}" "${prefix}/*")
list(SORT installed)
if(NOT installed STREQUAL HALVENT_INSTALLED_FILES)
    string(REPLACE ";" "\n  " got "${installed}")
    string(REPLACE ";" "\n  " want "${HALVENT_INSTALLED_FILES}")
    halvent_fail("installed files differ\ngot:\n  ${got}\nexpected:\n  ${want}")
endif()

file(READ "${prefix}/bin/halvent" magic HEX LIMIT 4)
execute_process(COMMAND test -x "${prefix}/bin/halvent" RESULT_VARIABLE not_executable)
if(NOT magic STREQUAL "7f454c46" OR NOT not_executable EQUAL 0)
    halvent_fail("bin/halvent is not an executable program")
endif()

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
file(REMOVE_RECURSE "${WORK_DIR}")
