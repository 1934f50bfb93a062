# Every target of ours takes its settings through this one call, so nothing is set per directory.
# FUZZER marks a libFuzzer entry point: it links the fuzzing engine, every other target is only
# instrumented for it when HALVENT_FUZZ is on.
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)

function(halvent_target_settings target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "FUZZER" "" "")
    target_compile_features(${target} PUBLIC cxx_std_20)
    set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
    target_compile_options(${target} PRIVATE -Wall -Wextra
        # The index arithmetic must run exactly in the order written: no contraction.
        -ffp-contract=off)
    if(EMSCRIPTEN)
        # The core reports bad texts by exception; emscripten drops exceptions without this.
        target_compile_options(${target} PRIVATE -fexceptions)
        target_link_options(${target} PRIVATE -fexceptions)
    endif()
    if(NOT HALVENT_SANITIZE AND NOT HALVENT_FUZZ AND NOT EMSCRIPTEN)
        # The hardening Debian builds packages with (dpkg-buildflags): position-independent
        # executables, a read-only GOT bound at start, stack protection, and checked libc calls,
        # which need the optimiser. The sanitizer and fuzzing builds bring their own checks.
        set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
        target_compile_options(${target} PRIVATE -fstack-protector-strong
            $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
        target_link_options(${target} PRIVATE LINKER:-z,relro LINKER:-z,now)
    endif()
    if(HALVENT_SANITIZE OR HALVENT_FUZZ)
        # Their RelWithDebInfo defines NDEBUG; the checked preconditions (assert) must run there.
        target_compile_options(${target} PRIVATE -UNDEBUG)
    endif()
    if(HALVENT_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
            -fno-sanitize-recover=all)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
    if(HALVENT_FUZZ)
        if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
            message(FATAL_ERROR "HALVENT_FUZZ needs clang (libFuzzer); "
                "configure with -DCMAKE_CXX_COMPILER=clang++ or the fuzz preset")
        endif()
        if(arg_FUZZER)
            set(sanitizers -fsanitize=fuzzer,address,undefined)
        else()
            set(sanitizers -fsanitize=fuzzer-no-link,address,undefined)
        endif()
        # Undefined behaviour must stop the run like a crash, or the fuzzer would not report it.
        target_compile_options(${target} PRIVATE ${sanitizers} -fno-omit-frame-pointer
            -fno-sanitize-recover=all)
        target_link_options(${target} PRIVATE ${sanitizers})
    elseif(arg_FUZZER)
        message(FATAL_ERROR "${target} is a fuzz target: build it with HALVENT_FUZZ on")
    endif()
endfunction()
