# Builds the Debian packages from the build tree into WORK_DIR, for the package and lintian checks,
# and checks that cpack made exactly one package per install component.
# Run with -DBUILD_DIR= -DWORK_DIR= -DCPACK= -DCOMPONENTS=<gui,cli> -DVERSION= -DARCH=.
include(${CMAKE_CURRENT_LIST_DIR}/InstallLayout.cmake)

file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND "${CPACK}" -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK_DIR}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
    halvent_fail("cpack failed (${rc}):\n${out}")
endif()

string(REPLACE "," ";" COMPONENTS "${COMPONENTS}")
set(expected "")
foreach(component IN LISTS COMPONENTS)
    string(TOUPPER ${component} upper)
    list(APPEND expected "${HALVENT_${upper}_PACKAGE}_${VERSION}_${ARCH}.deb")
endforeach()
file(GLOB made RELATIVE "${WORK_DIR}" "${WORK_DIR}/*.deb")
list(SORT made)
list(SORT expected)
if(NOT made STREQUAL expected)
    halvent_fail("cpack made '${made}', expected '${expected}'")
endif()
