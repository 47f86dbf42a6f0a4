// Calls RunElevated with its two arguments and prints the result; the
// tests start it as another user.
#include "native/utilor/Utilor.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    std::printf("%d\n", RunElevated(argv[1], argc > 2 ? argv[2] : nullptr));
    return 0;
}
