# Instrumented builds: the sanitizer build of the test suite (ROVE_SANITIZE) and the libFuzzer
# targets under fuzz/ (ROVE_BUILD_FUZZ). Both apply to every target defined after this file is
# included, so the core library, the windows, the simulator and the tests are instrumented alike.

if(ROVE_SANITIZE)
    # AddressSanitizer (with LeakSanitizer) and UndefinedBehaviorSanitizer. Undefined behaviour
    # does not recover: the first report ends the program with an error, so the test fails.
    # The frame pointer keeps the reports' stacks whole; suppressions for reports that come only
    # from Qt and the system libraries are in tests/sanitizers/.
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

if(ROVE_BUILD_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "ROVE_BUILD_FUZZ needs clang for libFuzzer: configure with "
                            "-DCMAKE_CXX_COMPILER=clang++ (the preset \"fuzz\" does)")
    endif()
    # Coverage feedback for everything the targets link; the targets themselves link libFuzzer.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
