// What ended a run early, told as a sentence that names the file: a file error, or the source
// whose run ran out of memory or could not start a thread.
#pragma once

#include <string>

// Called inside a catch block: the sentence for the exception being handled, for the run of
// `source`; an exception of any other kind is thrown on.
std::string failuresentence(const std::string& source);
