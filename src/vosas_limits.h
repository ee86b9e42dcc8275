// vosas_limits.h - every fixed size of the data model, in one place.
#pragma once

#include <cstddef>

namespace vosas {

// Nodes are handed out from blocks of this many slots; the collector's
// statistics line and the start-up counts (64 nodes, 53 in use) follow it.
inline constexpr int NODES_PER_BLOCK = 64;

// A token (identifier, number or string literal) may hold at most this many
// characters; the next one ends the program with the buffer-overflow error.
// Game files depend on this bound, so it is a language limit, not a buffer.
inline constexpr std::size_t MAX_TOKEN_CHARS = 2043;

// The output formatter wraps player text before a line grows past this.
inline constexpr int SCREEN_WIDTH = 76;

// Default number of nodes handed out between two collections (-gc sets it).
inline constexpr int DEFAULT_GCSIZE = 1000;

// Slots of the circular queue of the inherited property and method search.
// At most SLOTS - 2 records can wait; one more is the fatal queue overflow.
inline constexpr int CLASS_QUEUE_SLOTS = 64;

// Nesting depth at which a recursion that input controls (reading, printing,
// evaluating, comparing, searching the tree) is abandoned.  Real games nest
// a few hundred calls; this leaves room for deep but finite recursion.
inline constexpr int DEFAULT_RECURSION_LIMIT = 200000;

// Bytes of stack the interpreter thread gets.  The recursion guard also
// watches the stack itself, so the limit holds whatever a frame costs
// (sanitizer builds have much larger frames).
inline constexpr std::size_t INTERPRETER_STACK_BYTES = std::size_t{1} << 30;

// Bytes kept free below the guard's stack check, for the work that runs
// between two checks (a built-in, a printer, writing a message).
inline constexpr std::size_t STACK_SAFETY_MARGIN = std::size_t{8} << 20;

// Bytes of stack that recursion may use before the guard abandons it.
// AddressSanitizer cannot unwind an exception across more than 64 MiB of
// stack, so its builds stop well before that.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr std::size_t RECURSION_STACK_BYTES = std::size_t{32} << 20;
#else
inline constexpr std::size_t RECURSION_STACK_BYTES = INTERPRETER_STACK_BYTES - STACK_SAFETY_MARGIN;
#endif

}  // namespace vosas
