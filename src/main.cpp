// The program's entry (interim until the terminal port exists).
#include <cstdio>

int main() {
  std::fputs("grumbolt: the terminal port is not built yet\n", stderr);
  return 1;
}
