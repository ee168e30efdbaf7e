# vq_listed_value(<out> <name> <default> <name>=<value>...): the value listed for
# <name>, else <default>.
function(vq_listed_value out name default)
  set(value ${default})
  foreach(entry IN LISTS ARGN)
    if(entry MATCHES "^${name}=([0-9]+)$")
      set(value ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(${out} ${value} PARENT_SCOPE)
endfunction()

# vq_test_cost(<out> <test> <default>): the seconds test-costs.txt gives <test> (the
# times of a full run), else <default>. Used as COST, so that CTest starts the long
# entries first on a fresh build folder (later runs use the times CTest kept): left
# to the defaults, the longest browser checks started last and set the suite's end.
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                                                              "${PROJECT_SOURCE_DIR}/cmake/test-costs.txt")
function(vq_test_cost out test default)
  get_property(costs GLOBAL PROPERTY VQ_TEST_COSTS)
  if(NOT costs)
    file(STRINGS "${PROJECT_SOURCE_DIR}/cmake/test-costs.txt" costs REGEX "^[^#]")
    set_property(GLOBAL PROPERTY VQ_TEST_COSTS "${costs}")
  endif()
  set(cost ${default})
  foreach(entry IN LISTS costs)
    if(entry MATCHES "^([^ ]+) ([0-9]+)$" AND CMAKE_MATCH_1 STREQUAL test)
      set(cost ${CMAKE_MATCH_2})
    endif()
  endforeach()
  set(${out} ${cost} PARENT_SCOPE)
endfunction()
