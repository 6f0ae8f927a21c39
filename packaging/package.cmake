# Read by cpack before it builds: a build folder with the tests would compile
# every test first and package a build that is not the Release one.
if(CPACK_VESPERIN_TESTING)
  message(FATAL_ERROR "This build folder has the tests; make the package in its own folder:\n"
    "  cmake --preset package && cmake --build --preset package -j && cpack --preset package")
endif()
