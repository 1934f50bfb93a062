# Builds the Debian package from the build tree and inspects it: its name, its dependencies (from
# the program's real library needs), the recommended CJK font and that it ships exactly the installed files
# under /usr with root ownership.
# Run with -DBUILD_DIR= -DWORK_DIR= -DCPACK= -DDPKG= -DDPKG_DEB= -DVERSION=.
include(${CMAKE_CURRENT_LIST_DIR}/InstallLayout.cmake)

file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND "${CPACK}" -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK_DIR}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
    halvent_fail("cpack failed (${rc}):\n${out}")
endif()

execute_process(COMMAND "${DPKG}" --print-architecture
    OUTPUT_VARIABLE arch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(deb "${WORK_DIR}/halvent_${VERSION}_${arch}.deb")
if(NOT EXISTS "${deb}")
    file(GLOB made "${WORK_DIR}/*.deb")
    halvent_fail("expected ${deb}, cpack made: ${made}")
endif()

foreach(field Package Version Architecture Depends Recommends)
    execute_process(COMMAND "${DPKG_DEB}" -f "${deb}" ${field}
        OUTPUT_VARIABLE ${field} OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endforeach()
if(NOT Package STREQUAL "halvent" OR NOT Version STREQUAL VERSION OR NOT Architecture STREQUAL arch)
    halvent_fail("package is '${Package}' '${Version}' '${Architecture}'")
endif()
# libc6 and libstdc++6 are named by nobody but dpkg-shlibdeps, so their presence shows the
# dependencies were generated.
foreach(needed "libqt6widgets6 (>= " "libqt6core6 (>= " "libc6 (>= " "libstdc++6 (>= ")
    string(FIND "${Depends}" "${needed}" at)
    if(at EQUAL -1)
        halvent_fail("Depends lacks '${needed}': ${Depends}")
    endif()
endforeach()

if(NOT Recommends STREQUAL "fonts-wqy-microhei | fonts-noto-cjk")
    halvent_fail("Recommends is '${Recommends}'")
endif()

execute_process(COMMAND "${DPKG_DEB}" -c "${deb}"
    OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" lines "${listing}")
set(shipped "")
foreach(line IN LISTS lines)
    if(line MATCHES "^-([rwx-]+) ([^ ]+) +[0-9]+ [^ ]+ [^ ]+ \\./usr/(.+)$")
        list(APPEND shipped "${CMAKE_MATCH_3}")
        if(NOT CMAKE_MATCH_2 STREQUAL "root/root")
            halvent_fail("${CMAKE_MATCH_3} is owned by ${CMAKE_MATCH_2}")
        endif()
        if(CMAKE_MATCH_3 STREQUAL "bin/halvent" AND NOT CMAKE_MATCH_1 STREQUAL "rwxr-xr-x")
            halvent_fail("bin/halvent has mode ${CMAKE_MATCH_1}")
        endif()
    elseif(line MATCHES "^-")
        halvent_fail("file outside /usr: ${line}")
    endif()
endforeach()
list(SORT shipped)
if(NOT shipped STREQUAL HALVENT_INSTALLED_FILES)
    string(REPLACE ";" "\n  " got "${shipped}")
    halvent_fail("package files differ from the installation:\n  ${got}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
