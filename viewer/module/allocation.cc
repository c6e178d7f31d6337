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
// The throwing forms, by which the field's model (its vectors and strings)
// takes storage, and the end of the program that the C library's abort()
// asks for where the C++ library would throw: each failure stops the call
// with a trap, which the page sees as that call's error, and needs no import.
extern "C" void __wasi_proc_exit(int) { __builtin_trap(); }
void* operator new(std::size_t size) {
  void* block = std::malloc(size);
  if (block == nullptr) __builtin_trap();
  return block;
}
void* operator new[](std::size_t size) {
  void* block = std::malloc(size);
  if (block == nullptr) __builtin_trap();
  return block;
}
