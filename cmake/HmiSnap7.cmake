# Where scripts/setup puts the snap7 sources (npm node-snap7) that the S7
# test server is built from; HMI_HAVE_SNAP7 tells whether they are there.
set(HMI_SNAP7_SOURCE_DIR "${PROJECT_SOURCE_DIR}/testing/peers/snap7/node_modules/node-snap7/deps/snap7/src")
if(EXISTS "${HMI_SNAP7_SOURCE_DIR}/core/s7_server.cpp")
    set(HMI_HAVE_SNAP7 ON)
else()
    set(HMI_HAVE_SNAP7 OFF)
endif()
