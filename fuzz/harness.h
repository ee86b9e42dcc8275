// harness.h - what the fuzz targets share: a scratch directory, standard
// input and output redirected, a bounded run of the whole system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzing {

// Moves into a scratch directory (the system writes its seed file in the
// current directory), silences standard output, and sets the guards that
// keep one input's work bounded.
void setup_once();

// Writes a file into the scratch directory.
void write_file(const char* name, const std::uint8_t* data, std::size_t size);
void write_file(const char* name, const std::string& text);

// Runs the system as the program would with these arguments, with `input`
// as standard input, then gives back everything the run built.
void run_system(const std::vector<const char*>& args, const std::uint8_t* input, std::size_t size);

}  // namespace fuzzing
