// Stands in for the update client in the install service's tests: appends
// its uid, arguments and environment to runs.txt beside itself, and the
// contents of the file behind XAUTHORITY when it is set.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

extern char** environ;

int main(int argc, char** argv)
{
    char self[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return 1;
    std::string folder(self, static_cast<std::size_t>(n));
    folder.resize(folder.find_last_of('/'));
    std::string text = "run uid=" + std::to_string(::getuid()) + "\n";
    for (int i = 1; i < argc; ++i)
        text += std::string("arg ") + argv[i] + "\n";
    for (char** e = environ; *e; ++e)
        text += std::string("env ") + *e + "\n";
    if (const char* x = std::getenv("XAUTHORITY")) {
        if (FILE* f = std::fopen(x, "rb")) {
            char buf[256];
            std::size_t got = std::fread(buf, 1, sizeof buf, f);
            std::fclose(f);
            text += "authority " + std::string(buf, got) + "\n";
        }
    }
    text += "end\n";
    // One write, so that a reader never sees half a run.
    FILE* out = std::fopen((folder + "/runs.txt").c_str(), "ab");
    if (!out)
        return 1;
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
    return 0;
}
