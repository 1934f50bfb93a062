# Debian packages: `cpack -G DEB` in the build directory gives one package per install component,
# halvent_<version>_<arch>.deb (component `gui`, the window program) and
# halvent-cli_<version>_<arch>.deb (component `cli`, no Qt). Runtime dependencies come from each
# program's real shared-library needs (dpkg-shlibdeps); only what no library link reveals is named.
set(HALVENT_PACKAGE_COMPONENTS "")
if(HALVENT_BUILD_UI)
    list(APPEND HALVENT_PACKAGE_COMPONENTS gui)
endif()
if(TARGET halvent-cli)
    list(APPEND HALVENT_PACKAGE_COMPONENTS cli)
endif()
if(NOT HALVENT_PACKAGE_COMPONENTS)
    return()
endif()

set(CPACK_PACKAGE_NAME halvent)
set(CPACK_PACKAGE_VENDOR Brenholt)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY halvent)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL ${HALVENT_PACKAGE_COMPONENTS})
set(CPACK_DEB_COMPONENT_INSTALL ON)
# Each component's description starts with its own summary line; the project-wide one would
# otherwise be put in front of both (see PackagingDescriptions.cmake).
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PackagingDescriptions.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE halvent)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Brenholt <halvent@example.org>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://halvent.example.org/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# The summary line stays within 80 characters and the description lines within 72, so that
# lintian's synopsis and line-length checks hold.
set(CPACK_DEBIAN_GUI_PACKAGE_NAME halvent)
set(CPACK_DEBIAN_GUI_DESCRIPTION
    "air pollution index calculator for SO2, NO2 and TSP (desktop)
Halvent is a small desktop calculator with a Simplified Chinese
interface. From the concentrations of sulphur dioxide, nitrogen dioxide
and total suspended particulates it computes each sub-index, the overall
air pollution index, the primary pollutant, the air-quality grade with
its colour, the health effects and the measures to take; from three
index values it computes the matching concentrations.")
# The windows' own texts come from the face inside the program; a system CJK face shows Chinese
# that somebody types into the boxes.
set(CPACK_DEBIAN_GUI_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk")
# The window program does not run the command-line one: they are two front ends on the same core,
# each complete alone.
set(CPACK_DEBIAN_GUI_PACKAGE_SUGGESTS halvent-cli)

set(CPACK_DEBIAN_CLI_PACKAGE_NAME halvent-cli)
set(CPACK_DEBIAN_CLI_DESCRIPTION
    "air pollution index calculator for SO2, NO2, TSP and PM10 (command line)
halvent-cli is the exact index core of Halvent for the shell and for
scripts, with no Qt and no display. It assesses a reading (sub-indices,
overall index, primary pollutant, grade, health effects and measures)
or turns index values back into concentrations, for one reading on the
command line or for every row of a CSV file, as text or JSON. Besides
the TSP table it has the PM10 table of the daily city reports.")

# Each package carries the changelog and its own machine-readable copyright file: the program's
# licence from LICENSE, then what else is compiled into that package's program
# (packaging/copyright-<component>), both where Debian looks for them.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE holder REGEX "^Copyright")
string(REGEX REPLACE "^Copyright (\\(c\\) )?" "" holder "${holder}")
file(READ ${PROJECT_SOURCE_DIR}/LICENSE expat)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
# The licence paragraph holds the terms alone; the holders stand in the Copyright fields.
string(REGEX REPLACE "^.*\n(Permission is hereby granted)" "\\1" expat "${expat}")
string(STRIP "${expat}" expat)
string(REGEX REPLACE "\n\n+" "\n.\n" expat "${expat}")
string(REPLACE "\n" "\n " expat " ${expat}")

foreach(component IN LISTS HALVENT_PACKAGE_COMPONENTS)
    string(TOUPPER ${component} upper)
    set(package ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
    set(doc ${CMAKE_INSTALL_DATADIR}/doc/${package})
    set(copyright ${PROJECT_BINARY_DIR}/packaging/${package}/copyright)
    set(fragment ${PROJECT_SOURCE_DIR}/packaging/copyright-${component})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${fragment})
    file(READ ${fragment} embedded)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${copyright} @ONLY)
    install(FILES ${copyright} DESTINATION ${doc} COMPONENT ${component})
    halvent_install_gzipped(${PROJECT_SOURCE_DIR}/packaging/changelog
        DESTINATION ${doc} COMPONENT ${component})
endforeach()

set(CPACK_GENERATOR DEB)
include(CPack)
