// Placeholder entry point until the program's start-up is built.
#include <cstdio>

int main() {
  std::puts("ruvota: not built yet");
  return 0;
}
