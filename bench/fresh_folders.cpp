// Runs one benchmark program with per-user folders of its own, waits for it
// and for every process it left behind, then removes the folders. Answers the
// program's exit status.
//
//   fresh_folders PROGRAM [ARGUMENTS...]

#include <cstdio>
#include <exception>

#include "bench/run_folders.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PROGRAM [ARGUMENTS...]\n", argv[0]);
    return 2;
  }
  try {
    return orvi::bench::run_in_fresh_folders(argv + 1);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s\n", failure.what());
    return 1;
  }
}
