# Test binaries run a second time on a PostgreSQL server: every case again, named "server." and
# its usual name, with ZYBASE_SERVERS naming a mapping file that maps the folder the tests make
# their scratch folders in (TMPDIR) to the test cluster, so that each database a test makes
# there lives on the server.
#
# The runs are registered when ZYBASE_TEST_SERVER is set at configure time (scripts/test.sh
# starts a cluster and sets it; a sanitizer build never registers them). The connection string
# itself is read at test time, by the test server.setup, which writes the mapping file and which
# every server run requires: a cluster started anew needs no new configure, and a run without
# one fails there, once, saying so.

set(ZYBASE_SERVER_RUNS OFF)
if(DEFINED ENV{ZYBASE_TEST_SERVER} AND NOT ZYBASE_SANITIZE)
  set(ZYBASE_SERVER_RUNS ON)
endif()
message(STATUS "zybase: server runs ${ZYBASE_SERVER_RUNS} (ZYBASE_TEST_SERVER at configure time)")

set(ZYBASE_SERVER_MAP ${CMAKE_BINARY_DIR}/server-runs/servers.map)
set(ZYBASE_SERVER_TMPDIR ${CMAKE_BINARY_DIR}/server-runs/tmp)

if(ZYBASE_SERVER_RUNS)
  add_test(NAME server.setup COMMAND bash ${PROJECT_SOURCE_DIR}/tests/support/server_setup.sh
    ${ZYBASE_SERVER_MAP} ${ZYBASE_SERVER_TMPDIR})
  set_tests_properties(server.setup PROPERTIES FIXTURES_SETUP zybase_server LABELS server)
endif()

# zybase_add_server_run(target [options of gtest_discover_tests...])
# Adds the GoogleTest binary's cases again as "server.<case>", run on the test server. Does
# nothing unless the server runs are on. The options (say TEST_FILTER) are passed on.
function(zybase_add_server_run target)
  if(NOT ZYBASE_SERVER_RUNS)
    return()
  endif()
  # The cases are known only after the build, so their environment is set from a file that
  # CTest reads after the discovered list (gtest_discover_tests's PROPERTIES cannot carry a
  # list such as two variables).
  set(cases ${target}_server_cases)
  gtest_discover_tests(${target} TEST_PREFIX server. TEST_LIST ${cases} DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES ${ARGN})
  set(properties_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_server_properties.cmake)
  file(WRITE ${properties_file}
    "if(${cases})\n"
    "  set_tests_properties(\${${cases}} PROPERTIES\n"
    "    ENVIRONMENT [==[ZYBASE_SERVERS=${ZYBASE_SERVER_MAP};TMPDIR=${ZYBASE_SERVER_TMPDIR}]==]\n"
    "    FIXTURES_REQUIRED zybase_server LABELS server)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${properties_file})
endfunction()

# zybase_add_server_test(name COMMAND command [args...])
# Adds the test "server.<name>": the command run on the test server, with the environment of
# the binaries' server runs. Does nothing unless the server runs are on.
function(zybase_add_server_test name)
  if(NOT ZYBASE_SERVER_RUNS)
    return()
  endif()
  add_test(NAME server.${name} ${ARGN})
  set_tests_properties(server.${name} PROPERTIES
    ENVIRONMENT "ZYBASE_SERVERS=${ZYBASE_SERVER_MAP};TMPDIR=${ZYBASE_SERVER_TMPDIR}"
    FIXTURES_REQUIRED zybase_server LABELS server)
endfunction()
