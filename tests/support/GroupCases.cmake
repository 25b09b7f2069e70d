# Run after a test program is built (cmake -P): lists its cases and writes the ctest entries for them into
# OUTPUT. A process start costs about as much as most cases, so each suite's cases run in one entry named
# "Suite.*" (the failing case is named in its output); the long cases of COSTS run alone, named as the case,
# with their cost, so that they start first and side by side.
# Variables: PROGRAM (the executable), LABEL, WORKING_DIR, ENV (VAR=VALUE|VAR=VALUE), COSTS (the costs file), OUTPUT.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKING_DIR}" OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}):\n${listing}")
endif()
include("${COSTS}")  # sets UNIT_COSTS: a case's name, then its seconds

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z_0-9/]+)\\.( |$)")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(cases_${suite} "")
  elseif(suite AND line MATCHES "^  ([A-Za-z_0-9/]+)")
    set(case "${CMAKE_MATCH_1}")
    # A disabled case does not run unless asked; it is left out, as gtest leaves it out of "Suite.*".
    if(NOT case MATCHES "^DISABLED_" AND NOT suite MATCHES "^DISABLED_")
      list(APPEND cases_${suite} "${case}")
    endif()
  endif()
endforeach()

string(REPLACE "|" ";" ENV "${ENV}")
set(properties "WORKING_DIRECTORY [==[${WORKING_DIR}]==] LABELS [==[${LABEL}]==] ENVIRONMENT [==[${ENV}]==]")
# gtest's summary when every case of an entry was skipped, and nothing after it (a failure is listed after).
set(all_skipped "\\[  PASSED  \\] 0 tests\\.\n\\[  SKIPPED \\] [0-9]+ tests?, listed below:\n(\\[  SKIPPED \\] [^\n]*\n)*$")
set(text "")
foreach(suite IN LISTS suites)
  set(alone "")
  foreach(case IN LISTS cases_${suite})
    list(FIND UNIT_COSTS "${suite}.${case}" at)
    if(at GREATER -1)
      math(EXPR at "${at} + 1")
      list(GET UNIT_COSTS ${at} cost)
      list(APPEND alone "${suite}.${case}")
      string(APPEND text "add_test([==[${suite}.${case}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.${case}]==])\n"
                         "set_tests_properties([==[${suite}.${case}]==] PROPERTIES ${properties} COST ${cost}\n"
                         "  SKIP_REGULAR_EXPRESSION [==[${all_skipped}]==])\n")
    endif()
  endforeach()
  list(LENGTH cases_${suite} all)
  list(LENGTH alone lone)
  if(all GREATER lone)
    set(filter "${suite}.*")
    if(alone)
      list(JOIN alone ":" except)
      string(APPEND filter ":-${except}")
    endif()
    set(cost "")
    list(FIND UNIT_COSTS "${suite}.*" at)
    if(at GREATER -1)
      math(EXPR at "${at} + 1")
      list(GET UNIT_COSTS ${at} cost)
      set(cost " COST ${cost}")
    endif()
    string(APPEND text "add_test([==[${suite}.*]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
                       "set_tests_properties([==[${suite}.*]==] PROPERTIES ${properties}${cost}\n"
                       "  SKIP_REGULAR_EXPRESSION [==[${all_skipped}]==])\n")
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${text}")
