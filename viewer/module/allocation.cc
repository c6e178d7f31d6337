// The allocation functions of the module, in place of the C++ library's: its
// nothrow new calls the throwing one, whose failure ends the program through
// an import (proc_exit) that the page does not give. Here a failure is a null
// pointer, as the rule base's code expects of new (std::nothrow).

#include <cstdlib>
#include <new>

void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

// The C library's abort, which the C++ library calls where it would throw
// (storage that cannot be had for a vector or a string), ends the program
// through an import (proc_exit) that the page does not give either: the
// module is linked with its calls wrapped (--wrap=abort), and a trap ends
// the call alone, which the page meets as an error of that call.
extern "C" void __wrap_abort() { __builtin_trap(); }
