# Applied per target so that third-party code keeps its own flags.
function(vq_target_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wold-style-cast -Wcast-align -Woverloaded-virtual)
  if(VQ_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# One library per shell layer, its sources found by glob so that adding a module
# needs no edit here: every .cpp except tests (*_test.cpp) and the program entry.
function(vq_glob_sources out dir)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS "${dir}/*.cpp")
  list(FILTER all EXCLUDE REGEX "_test\\.cpp$")
  list(FILTER all EXCLUDE REGEX "/main\\.cpp$")
  list(FILTER all EXCLUDE REGEX "/testdata/")
  set(${out} ${all} PARENT_SCOPE)
endfunction()

function(vq_glob_tests out dir)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS "${dir}/*_test.cpp")
  set(${out} ${all} PARENT_SCOPE)
endfunction()
