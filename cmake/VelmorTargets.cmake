# One place for the warning level and the sanitizers of our own targets.
# Third-party code (GoogleTest) is built without them.
function(velmor_target_options target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /permissive-)
    if(VELMOR_WERROR)
      target_compile_options(${target} PRIVATE /WX)
    endif()
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
      -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-align -Wnull-dereference)
    if(VELMOR_WERROR)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endif()
  if(VELMOR_SANITIZERS AND NOT WIN32)
    target_compile_options(${target} PRIVATE -fsanitize=${VELMOR_SANITIZERS} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    target_link_options(${target} PRIVATE -fsanitize=${VELMOR_SANITIZERS})
  endif()
  if(WIN32)
    # ANSI Win32 throughout: text is 8-bit in the system code page.
    target_compile_definitions(${target} PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
    # The static runtime brings its debug sections into the image, where the
    # loader reads them into every process: a release program goes without.
    # Page-aligned sections let Wine's loader map the program rather than
    # read all of it into private memory.
    if(NOT MSVC)
      target_link_options(${target} PRIVATE $<$<CONFIG:Release>:-s> -Wl,--file-alignment,4096)
    endif()
  endif()
endfunction()

# A GoogleTest program registered with CTest. Under the Windows preset it runs
# through the cross-compiling emulator (Wine).
function(velmor_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  velmor_target_options(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()
