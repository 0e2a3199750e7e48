// --tests DIR: the tests of a program as files, NAME.in (scan's input), NAME.out (the output
// expected) and, where there is one, NAME.status (the exit status expected), read whole before
// anything runs; the tests go in the byte order of their names.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "exec/testrun.h"

// Throws platform::IoError when DIR cannot be read or holds no NAME.in, when a NAME.out is
// missing or cannot be read, or a NAME.status holds no exit status.
std::shared_ptr<const std::vector<exec::TestCase>> readtests(const std::string& dir);

// The files the tests were read from (DIR/NAME.in, .out and .status), which no output may replace.
std::vector<std::string> testpaths(const std::string& dir,
                                   const std::vector<exec::TestCase>& cases);
