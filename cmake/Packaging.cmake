# Debian package of the program: `cpack -G DEB` in the build directory gives
# halvent_<version>_<arch>.deb. The Qt runtime dependencies come from the program's real
# shared-library needs (dpkg-shlibdeps); only what no library link reveals is named here.
set(CPACK_PACKAGE_NAME halvent)
set(CPACK_PACKAGE_VENDOR Brenholt)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY halvent)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_NAME halvent)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Brenholt <halvent@example.org>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://halvent.example.org/)
# The summary becomes the first line; CPack indents these lines into the long description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Halvent is a small desktop calculator with a Simplified Chinese interface. From
the concentrations of sulphur dioxide, nitrogen dioxide and total suspended
particulates it computes each sub-index, the overall air pollution index, the
primary pollutant, the air-quality grade with its colour, the health effects and
the measures to take; from three index values it computes the matching
concentrations.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The windows' own texts come from the face inside the program; a system CJK face shows Chinese
# that somebody types into the boxes.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk")

set(CPACK_GENERATOR DEB)
include(CPack)
