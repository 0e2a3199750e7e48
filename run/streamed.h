// Pass 2 making its files as it goes, for a run that keeps no whole stream.
#pragma once

#include "platform/filestore.h"
#include "run/pass2files.h"
#include "run/run.h"

// Pass 2 making its files as it goes (see Streamer); false when it reached behind what it kept
// (only a program that does not translate can): then nothing is made and the pass is to be
// done again keeping everything.
// A file error on the way does the same: the pass done whole meets it again and reports it as
// a whole pass does, in the run's order.
bool streamedpass(Run& r, platform::FileStore& store, Pass2Files& files);
