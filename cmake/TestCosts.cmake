# vq_test_cost(<out> <name> <default> <name>=<seconds>...): the seconds listed for
# <name>, else <default>. Used as COST, so that CTest starts the long entries first
# on a fresh build folder (later runs use the times CTest kept).
function(vq_test_cost out name default)
  set(cost ${default})
  foreach(entry IN LISTS ARGN)
    if(entry MATCHES "^${name}=([0-9]+)$")
      set(cost ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(${out} ${cost} PARENT_SCOPE)
endfunction()
