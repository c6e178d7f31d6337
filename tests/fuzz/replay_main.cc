// Runs the fuzz target over saved inputs without libFuzzer, so that every
// input in the corpus, those that once crashed included, is a regular test.
// An input that cannot be read fails the replay: taken for an empty input,
// it would let the replay pass without the case it was kept for.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// The bytes of the file at `path`; gives 0, or the errno of the failure.
int readInput(const std::filesystem::path& path, std::vector<char>& bytes) {
  std::FILE* file = std::fopen(path.string().c_str(), "rb");
  if (file == nullptr) return errno;
  char chunk[4096];
  for (std::size_t count; (count = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
    bytes.insert(bytes.end(), chunk, chunk + count);
  }
  const int error = std::ferror(file) ? (errno != 0 ? errno : EIO) : 0;
  std::fclose(file);
  return error;
}

// The inputs an argument names: the files of a folder, or the file itself.
bool listInputs(const char* argument, std::vector<std::filesystem::path>& inputs) {
  std::error_code error;
  if (!std::filesystem::is_directory(argument, error)) {
    inputs.emplace_back(argument);
    return true;
  }
  for (std::filesystem::directory_iterator entry(argument, error), end; !error && entry != end;
       entry.increment(error)) {
    inputs.push_back(entry->path());
  }
  if (error) std::fprintf(stderr, "%s: cannot be listed: %s\n", argument, error.message().c_str());
  return !error;
}

}  // namespace

int main(int argc, char** argv) {
  int replayed = 0;
  for (int a = 1; a < argc; ++a) {
    std::vector<std::filesystem::path> inputs;
    if (!listInputs(argv[a], inputs)) return 1;
    for (const auto& path : inputs) {
      std::vector<char> bytes;
      errno = 0;
      if (const int error = readInput(path, bytes); error != 0) {
        std::fprintf(stderr, "%s: cannot be read: %s\n", path.string().c_str(),
                     std::strerror(error));
        return 1;
      }
      LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      ++replayed;
    }
  }
  std::printf("replayed %d inputs\n", replayed);
  return replayed > 0 ? 0 : 1;
}
