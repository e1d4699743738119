// The password prompt window, driven under a display.
#include <gtest/gtest.h>
