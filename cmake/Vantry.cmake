# Shared build helpers: one function for libraries, one for programs, one for tests.

# Beyond -Wall -Wextra: the warnings that have caught real faults in code like ours. Shadowing
# is checked between locals only; a constructor parameter named after its member is the house style.
set(VANTRY_WARNINGS -Wall -Wextra -Wshadow=local -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual
    -Wformat=2 -Wformat-security)
# GCC 12's optimiser reports std::optional members it cannot follow as maybe uninitialised
# (Qt's implicitly shared types in particular); those reports are noise, not faults.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND VANTRY_WARNINGS -Wno-maybe-uninitialized)
endif()

function(vantry_apply_common target)
  target_compile_options(${target} PRIVATE ${VANTRY_WARNINGS})
  target_compile_definitions(${target} PRIVATE
    QT_NO_KEYWORDS
    QT_USE_QSTRINGBUILDER
    VANTRY_VERSION="${PROJECT_VERSION}"
    VANTRY_BUILD="${VANTRY_BUILD_NUMBER}")
  if(VANTRY_SANITIZE)
    # The test build treats every warning as an error, so that a new one fails CI.
    target_compile_options(${target} PRIVATE -Werror -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# The sanitizer build links its libraries as shared objects: some 200 test programs each carrying
# every library they use would take tens of gigabytes and most of the link time. Users' builds
# stay static.
if(VANTRY_SANITIZE)
  set(VANTRY_LIBRARY_TYPE SHARED)
else()
  set(VANTRY_LIBRARY_TYPE STATIC)
endif()

# vantry_library(<name> [DEPS <targets...>] [PRIVATE_DEPS <targets...>])
# Builds every source file of the calling folder (and its subfolders) into a library
# named after the folder. Headers are included relative to the repository root.
function(vantry_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  foreach(ex ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "${ex}")
  endforeach()
  add_library(${name} ${VANTRY_LIBRARY_TYPE} ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  vantry_apply_common(${name})
endfunction()

# vantry_program(<name> SOURCES <files...> DEPS <targets...>)
function(vantry_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  vantry_apply_common(${name})
endfunction()

# vantry_test(<name> SOURCES <files...> LIBS <targets...> [SESSION] [DESKTOP_SERVICES] [X11] [NAMESPACE] [LABELS <labels...>])
# One test program, run by CTest. SESSION runs it inside its own D-Bus session bus (DESKTOP_SERVICES:
# one that also activates the desktop's installed services, such as the calendar store),
# X11 inside its own Xvfb display; both are started by scripts/with-session. NAMESPACE runs it in
# a PID and mount namespace of its own with a private /tmp (tests/support/in-private-namespace),
# for tests that start compositors.
function(vantry_test name)
  cmake_parse_arguments(ARG "SESSION;DESKTOP_SERVICES;X11;NAMESPACE" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} VantryTestSupport)
  vantry_apply_common(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Every test runs in a private home with private XDG folders (tests/support/with-private-home).
  set(command $<TARGET_FILE:${name}>)
  set(labels ${ARG_LABELS})
  set(wrapper_flags "")
  if(ARG_DESKTOP_SERVICES)
    list(APPEND wrapper_flags --desktop-services)
    list(APPEND labels session)
  elseif(ARG_SESSION)
    list(APPEND wrapper_flags --dbus)
    list(APPEND labels session)
  endif()
  if(ARG_X11)
    list(APPEND wrapper_flags --x11)
    list(APPEND labels x11)
  endif()
  if(wrapper_flags)
    set(command ${PROJECT_SOURCE_DIR}/scripts/with-session ${wrapper_flags} -- ${command})
  endif()
  set(command ${PROJECT_SOURCE_DIR}/tests/support/with-private-home ${command})
  if(ARG_NAMESPACE)
    set(command ${PROJECT_SOURCE_DIR}/tests/support/in-private-namespace ${command})
    list(APPEND labels namespace)
  endif()
  add_test(NAME ${name} COMMAND ${command})
  set(timeout 300)
  if(ARG_TIMEOUT)
    set(timeout ${ARG_TIMEOUT})
  endif()
  set_tests_properties(${name} PROPERTIES
    LABELS "${labels}"
    TIMEOUT ${timeout}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VANTRY_BUILD_DIR=${CMAKE_BINARY_DIR};VANTRY_SOURCE_DIR=${PROJECT_SOURCE_DIR};ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endfunction()
