// tarvelin-batch: one calculation from the command line.
#include <unistd.h>

#include <iostream>
#include <new>

#include "batch/batch_run.h"
#include "batch/page_files.h"

int main(int argc, char** argv) {
  tarvelin::RunState state;
  tarvelin::PageFiles files;
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return tarvelin::runBatch(args, state, std::cout, std::cerr, &files,
                              isatty(STDERR_FILENO) == 1);
  } catch (const std::bad_alloc&) {
    // The run and the page files catch their own; this is what is left.
    std::cerr << "tarvelin-batch: out of memory\n";
    return tarvelin::kExitFailed;
  }
}
