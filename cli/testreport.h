// What the tests of a program gave, as the command line tells it: one line per test for
// standard error (each after `prefix`: "" in a single run, "NAME: " in a batch) and the
// summary's keys.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "run/testruns.h"
#include "views/catalog.h"

// "test t2: failed: line 2 of the output: expected '7', got '8'" ... and "tests: 1 passed of 2";
// in the language of `words` ("cli.test.KEY"), English without.
std::string testlines(const TestRuns& runs, const std::string& prefix,
                      const Catalog* words = nullptr);

// The summary's "tests" (one object per test), "testsrun", "testspassed" and, when none ran,
// "testsnotrun" ("errors", "refused" with "refusal", or "file error"), added to `entry`.
void addtests(nlohmann::ordered_json& entry, const TestRuns* runs);
