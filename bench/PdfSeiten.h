// The pages of a PDF file as qpdf counts them, for the benches whose two
// sides write PDF: the work both must have done. -1 when qpdf cannot read
// the file.
#pragma once

#include <cstdio>
#include <string>

namespace benchwork {

inline int pdfSeiten(const std::string& pdf)
{
    const std::string cmd = "qpdf --show-npages '" + pdf + "' 2>/dev/null";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p)
        return -1;
    int n = -1;
    if (std::fscanf(p, "%d", &n) != 1)
        n = -1;
    return ::pclose(p) == 0 ? n : -1;
}

} // namespace benchwork
