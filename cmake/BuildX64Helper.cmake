# cmake -P script of the i686 tree's gatevane_x64 target: builds gatevane.dll for x86_64 in the
# tree GV_TREE (configured first when it is not yet) and copies it into GV_DEST.
# Arguments: -DGV_SOURCE=<source folder> -DGV_TREE=<x86_64 tree> -DGV_DEST=<folder of the copy>.
if(NOT EXISTS ${GV_TREE}/CMakeCache.txt)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${GV_SOURCE} -B ${GV_TREE}
      -DCMAKE_TOOLCHAIN_FILE=${GV_SOURCE}/cmake/toolchain-mingw.cmake -DGV_ARCH=x86_64 -DCMAKE_BUILD_TYPE=Release
    OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "Configuring ${GV_TREE} failed:\n${out}")
  endif()
endif()
# The outer make's job server does not reach this nested build; it gets its own jobs.
cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS --unset=MFLAGS --unset=MAKELEVEL
    ${CMAKE_COMMAND} --build ${GV_TREE} --target gatevane -j ${jobs}
  OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "Building gatevane.dll in ${GV_TREE} failed:\n${out}")
endif()
file(MAKE_DIRECTORY ${GV_DEST})
file(COPY_FILE ${GV_TREE}/out/gatevane.dll ${GV_DEST}/gatevane.dll ONLY_IF_DIFFERENT)
